#include "ui/WindowRunHost.h"

#include <algorithm>

#include <QMetaObject>
#include <QPushButton>
#include <QThread>

#include "ui/Unit1.h"

WindowRunHost::WindowRunHost(TForm1& window)
    : windowThread_(window.thread())
    , window_(&window)
{
}

bool WindowRunHost::OnWindowThread() const
{
    return QThread::currentThread() == windowThread_;
}

template <class Change>
void WindowRunHost::OnWindow(Change change)
{
    if (OnWindowThread()) {
        if (window_)
            change(*window_);
        return;
    }
    // Queued under the lock, so that Detach cannot slip in between the test
    // and the queueing; events queued for the window go with it.
    std::lock_guard lock(mutex_);
    if (!window_)
        return;
    QMetaObject::invokeMethod(
        window_, [window = window_, change = std::move(change)] { change(*window); }, Qt::QueuedConnection);
}

void WindowRunHost::AddToLog(std::string line)
{
    OnWindow([line = std::move(line)](TForm1& window) { window.AddToLog(line); });
}

void WindowRunHost::SetButtonEnabled(RunButton button, bool enabled)
{
    OnWindow([button, enabled](TForm1& window) {
        (button == RunButton::Start ? window.StartBtn : window.Button2)->setEnabled(enabled);
    });
}

int WindowRunHost::MessageBox(std::string text, std::string caption, int flags)
{
    if (OnWindowThread())
        return window_ ? window_->MessageBox(text, caption, flags) : Id::No;

    std::future<int> answer;
    {
        std::lock_guard lock(mutex_);
        if (!window_)
            return Id::No;
        auto waiting = std::make_shared<std::promise<int>>();
        answer = waiting->get_future();
        waitingAnswers_.push_back(waiting);
        // The window owns this host, so the host outlives every call queued
        // for the window.
        QMetaObject::invokeMethod(
            window_,
            [this, window = window_, waiting, text = std::move(text), caption = std::move(caption), flags] {
                Answer(waiting, window->MessageBox(text, caption, flags));
            },
            Qt::QueuedConnection);
    }
    return answer.get();
}

void WindowRunHost::Answer(const std::shared_ptr<std::promise<int>>& waiting, int pressed)
{
    std::lock_guard lock(mutex_);
    const auto it = std::find(waitingAnswers_.begin(), waitingAnswers_.end(), waiting);
    if (it == waitingAnswers_.end())
        return;
    (*it)->set_value(pressed);
    waitingAnswers_.erase(it);
}

void WindowRunHost::Detach()
{
    std::lock_guard lock(mutex_);
    window_ = nullptr;
    for (const auto& waiting : waitingAnswers_)
        waiting->set_value(Id::No);
    waitingAnswers_.clear();
}
