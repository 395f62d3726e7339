#pragma once

#include <atomic>
#include <memory>

#include "ui/QueuedRunHost.h"
#include "ui/win32/WindowsApi.h"

class TForm1;

// The Win32 window as a pass's worker reaches it: the window's thread is the
// thread that made the window, woken by a message posted to a hidden child
// of the window that belongs to the host, which goes with the window.
class WindowRunHost : public QueuedRunHost<TForm1> {
public:
    // A host for `window`, made on the window's thread once its handle is.
    static std::shared_ptr<WindowRunHost> Create(TForm1& window);

private:
    explicit WindowRunHost(TForm1& window);

    bool OnWindowThread() const override;
    void WakeWindowThread() override;
    static LRESULT CALLBACK WakerProc(HWND waker, UINT message, WPARAM wParam, LPARAM lParam);

    const DWORD windowThread_;
    HWND waker_ = nullptr;
    // One posted message stands for every change queued behind it: a thread
    // holds at most 10,000 posted messages, fewer than the lines of a long
    // run.
    std::atomic<bool> wakeUpPosted_{false};
};
