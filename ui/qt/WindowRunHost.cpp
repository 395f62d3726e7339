#include "ui/qt/WindowRunHost.h"

#include <QMetaObject>
#include <QThread>

#include "ui/qt/Unit1.h"

// The queued call that wakes it names its method instead of carrying a
// function object of ours, so that nothing of ours travels through Qt's event
// queue, whose locks a thread checker cannot see: what a worker hands over
// travels in the host's queue, under the host's lock.
class QueuedChangesWaker : public QObject {
    Q_OBJECT

public:
    QueuedChangesWaker(std::weak_ptr<WindowRunHost> host, QObject* window)
        : QObject(window)
        , host_(std::move(host))
    {
    }

    Q_INVOKABLE void Apply()
    {
        if (const std::shared_ptr<WindowRunHost> host = host_.lock())
            host->ApplyQueuedBatch();
    }

private:
    const std::weak_ptr<WindowRunHost> host_;
};

std::shared_ptr<WindowRunHost> WindowRunHost::Create(TForm1& window)
{
    std::shared_ptr<WindowRunHost> host(new WindowRunHost(window));
    host->waker_ = new QueuedChangesWaker(host, &window);
    return host;
}

WindowRunHost::WindowRunHost(TForm1& window)
    : QueuedRunHost(window)
    , windowThread_(window.thread())
{
}

bool WindowRunHost::OnWindowThread() const
{
    return QThread::currentThread() == windowThread_;
}

// Under the host's lock, so that Detach cannot slip in between; the waker
// goes with the window, and so does an event posted to it.
void WindowRunHost::WakeWindowThread()
{
    QMetaObject::invokeMethod(waker_, "Apply", Qt::QueuedConnection);
}

#include "WindowRunHost.moc"
