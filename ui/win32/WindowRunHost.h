#pragma once

#include <atomic>
#include <memory>

#include "ui/QueuedRunHost.h"
#include "ui/win32/WindowsApi.h"

class TForm1;

// The Win32 window as a pass's worker reaches it: the window's thread is the
// thread that made the window, woken by a message posted to the window.
class WindowRunHost : public QueuedRunHost<TForm1> {
public:
    // A host for `window`, made on the window's thread once its handle is.
    static std::shared_ptr<WindowRunHost> Create(TForm1& window);

    // Posted to the window when a worker has queued changes for it.
    static constexpr UINT QueuedChangesMessage = WM_APP + 1;
    // On the window's thread, when the window takes QueuedChangesMessage.
    void TakeWakeUp();

private:
    WindowRunHost(TForm1& window, HWND handle);

    bool OnWindowThread() const override;
    void WakeWindowThread() override;

    const HWND handle_;
    const DWORD windowThread_;
    // One posted message stands for every change queued behind it: a thread
    // holds at most 10,000 posted messages, fewer than the lines of a long
    // run.
    std::atomic<bool> wakeUpPosted_{false};
};
