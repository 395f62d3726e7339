#include "ui/win32/WindowRunHost.h"

#include <stdexcept>

#include "ui/win32/Unit1.h"
#include "ui/win32/WindowClass.h"

namespace {

constexpr wchar_t WakerClassName[] = L"KalvorinQueuedChanges";
constexpr UINT QueuedChangesMessage = WM_APP + 1;

using HostReference = std::weak_ptr<WindowRunHost>;

}  // namespace

std::shared_ptr<WindowRunHost> WindowRunHost::Create(TForm1& window)
{
    RegisterWindowClassOnce(WakerClassName, WakerProc);
    std::shared_ptr<WindowRunHost> host(new WindowRunHost(window));
    // The waker holds the host weakly, as a pass may outlive the window and
    // the window the host.
    auto reference = std::make_unique<HostReference>(host);
    host->waker_ = CreateWindowExW(0, WakerClassName, L"", WS_CHILD | WS_DISABLED, 0, 0, 0, 0, window.Handle, nullptr,
                                   GetModuleHandleW(nullptr), reference.get());
    if (!host->waker_)
        throw std::runtime_error("the window's run host could not be made");
    reference.release();  // the waker's own now, until it goes
    return host;
}

WindowRunHost::WindowRunHost(TForm1& window)
    : QueuedRunHost(window)
    , windowThread_(GetCurrentThreadId())
{
}

bool WindowRunHost::OnWindowThread() const
{
    return GetCurrentThreadId() == windowThread_;
}

// Under the host's lock and never once detached, and the window detaches its
// host before it goes: the waker still exists.
void WindowRunHost::WakeWindowThread()
{
    if (!wakeUpPosted_.exchange(true) && !PostMessageW(waker_, QueuedChangesMessage, 0, 0))
        wakeUpPosted_ = false;
}

LRESULT CALLBACK WindowRunHost::WakerProc(HWND waker, UINT message, WPARAM wParam, LPARAM lParam)
{
    HostReference* const reference = WindowObject<HostReference>(waker, message, lParam);
    switch (message) {
    case QueuedChangesMessage:
        if (const std::shared_ptr<WindowRunHost> host = reference->lock()) {
            // Cleared before a batch is carried out, so that a change queued
            // meanwhile, or what the batch leaves, posts a message of its own.
            host->wakeUpPosted_ = false;
            host->ApplyQueuedBatch();
        }
        return 0;
    case WM_NCDESTROY:
        delete reference;
        SetWindowLongPtrW(waker, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcW(waker, message, wParam, lParam);
}
