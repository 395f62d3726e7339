#include "ui/win32/WindowRunHost.h"

#include "ui/win32/Unit1.h"

std::shared_ptr<WindowRunHost> WindowRunHost::Create(TForm1& window)
{
    return std::shared_ptr<WindowRunHost>(new WindowRunHost(window, window.Handle));
}

WindowRunHost::WindowRunHost(TForm1& window, HWND handle)
    : QueuedRunHost(window)
    , handle_(handle)
    , windowThread_(GetWindowThreadProcessId(handle, nullptr))
{
}

bool WindowRunHost::OnWindowThread() const
{
    return GetCurrentThreadId() == windowThread_;
}

// Under the host's lock and never once detached, so the window still exists.
void WindowRunHost::WakeWindowThread()
{
    if (!wakeUpPosted_.exchange(true) && !PostMessageW(handle_, QueuedChangesMessage, 0, 0))
        wakeUpPosted_ = false;
}

// Cleared before the queue is emptied, so that a change queued while it is
// emptied posts a message of its own.
void WindowRunHost::TakeWakeUp()
{
    wakeUpPosted_ = false;
    ApplyQueuedChanges();
}
