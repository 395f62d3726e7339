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

void WindowRunHost::Queue(Change change)
{
    std::lock_guard lock(mutex_);
    if (!window_)
        return;
    queuedChanges_.push_back(std::move(change));
    // Under the lock, so that Detach cannot slip in between the test and the
    // posting; an event posted to the window goes with the window. What the
    // worker hands over travels in the queue, under this lock; the event only
    // wakes the window's thread.
    QMetaObject::invokeMethod(window_, [this] { ApplyQueuedChanges(); }, Qt::QueuedConnection);
}

void WindowRunHost::ApplyQueuedChanges()
{
    for (;;) {
        Change change;
        {
            std::lock_guard lock(mutex_);
            if (!window_ || queuedChanges_.empty())
                return;
            change = std::move(queuedChanges_.front());
            queuedChanges_.pop_front();
        }
        change(*window_);
    }
}

void WindowRunHost::AddToLog(std::string line)
{
    if (OnWindowThread()) {
        if (window_)
            window_->AddToLog(std::move(line));
        return;
    }
    Queue([line = QString::fromStdString(line)](TForm1& window) { window.AppendLogLine(line); });
}

void WindowRunHost::SetButtonEnabled(RunButton button, bool enabled)
{
    auto change = [button, enabled](TForm1& window) {
        window.SetRunButtonEnabled(button == RunButton::Start ? window.StartBtn : window.Button2, enabled);
    };
    if (!OnWindowThread()) {
        Queue(change);
        return;
    }
    if (window_) {
        ApplyQueuedChanges();
        change(*window_);
    }
}

int WindowRunHost::MessageBox(std::string text, std::string caption, int flags)
{
    if (OnWindowThread())
        return window_ ? window_->MessageBox(text, caption, flags) : Id::No;

    auto waiting = std::make_shared<std::promise<int>>();
    std::future<int> answer = waiting->get_future();
    {
        std::lock_guard lock(mutex_);
        if (!window_)
            return Id::No;
        waitingAnswers_.push_back(waiting);
    }
    // Queued behind what the worker asked for before it; a box that Detach
    // has answered already is not shown.
    Queue([this, waiting, text = std::move(text), caption = std::move(caption), flags](TForm1& window) {
        if (StillWaiting(waiting))
            Answer(waiting, window.MessageBox(text, caption, flags));
    });
    return answer.get();
}

bool WindowRunHost::StillWaiting(const std::shared_ptr<std::promise<int>>& waiting)
{
    std::lock_guard lock(mutex_);
    return std::find(waitingAnswers_.begin(), waitingAnswers_.end(), waiting) != waitingAnswers_.end();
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
    queuedChanges_.clear();
    for (const auto& waiting : waitingAnswers_)
        waiting->set_value(Id::No);
    waitingAnswers_.clear();
}
