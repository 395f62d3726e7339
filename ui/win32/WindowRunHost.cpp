#include "ui/win32/WindowRunHost.h"

#include <stdexcept>

#include "ui/win32/Unit1.h"

namespace {

constexpr wchar_t WakerClassName[] = L"KalvorinQueuedChanges";
constexpr UINT QueuedChangesMessage = WM_APP + 1;

using HostReference = std::weak_ptr<WindowRunHost>;

}  // namespace

std::shared_ptr<WindowRunHost> WindowRunHost::Create(TForm1& window)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wakerClass{};
    wakerClass.cbSize = sizeof wakerClass;
    if (!GetClassInfoExW(instance, WakerClassName, &wakerClass)) {
        wakerClass.lpfnWndProc = WakerProc;
        wakerClass.hInstance = instance;
        wakerClass.lpszClassName = WakerClassName;
        if (!RegisterClassExW(&wakerClass))
            throw std::runtime_error("the window's run host could not be registered");
    }

    std::shared_ptr<WindowRunHost> host(new WindowRunHost(window));
    // The waker holds the host weakly, as a pass may outlive the window and
    // the window the host.
    auto reference = std::make_unique<HostReference>(host);
    host->waker_ = CreateWindowExW(0, WakerClassName, L"", WS_CHILD | WS_DISABLED, 0, 0, 0, 0, window.Handle, nullptr,
                                   instance, reference.get());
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
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(waker, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
        break;
    case QueuedChangesMessage:
        if (const std::shared_ptr<WindowRunHost> host =
                reinterpret_cast<HostReference*>(GetWindowLongPtrW(waker, GWLP_USERDATA))->lock()) {
            // Cleared before the queue is emptied, so that a change queued
            // while it is emptied posts a message of its own.
            host->wakeUpPosted_ = false;
            host->ApplyQueuedChanges();
        }
        return 0;
    case WM_NCDESTROY:
        delete reinterpret_cast<HostReference*>(GetWindowLongPtrW(waker, GWLP_USERDATA));
        SetWindowLongPtrW(waker, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcW(waker, message, wParam, lParam);
}
