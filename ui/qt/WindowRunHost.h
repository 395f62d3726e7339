#pragma once

#include <memory>

#include "ui/QueuedRunHost.h"

class QObject;
class QThread;
class TForm1;

// The Qt window as a pass's worker reaches it: the window's thread is the
// thread the window lives in, woken by a queued call.
class WindowRunHost : public QueuedRunHost<TForm1> {
public:
    // A host for `window`, made on the window's thread.
    static std::shared_ptr<WindowRunHost> Create(TForm1& window);

private:
    explicit WindowRunHost(TForm1& window);

    bool OnWindowThread() const override;
    void WakeWindowThread() override;

    QThread* const windowThread_;
    // Woken by a queued call, it carries out a batch of the queued changes
    // on the window's thread; a child of the window, it goes with the window.
    QObject* waker_ = nullptr;
};
