#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "copyrun/RunHost.h"

// The window as a pass's worker reaches it, whatever the toolkit. A call
// made on the window's own thread acts at once. A call from another thread
// is queued for the window's thread and never waits; only MessageBox waits,
// for the button pressed. Queued changes are carried out in the order they
// were asked for, also against lines that the window's thread writes
// meanwhile. Once detached (the window is going), every call is dropped and
// MessageBox answers Id::No, so a worker never touches a dying window and
// never waits for it.
//
// The window class gives, on its own thread:
// AppendLogLines(std::span<const std::string>), SetRunButtonEnabled(RunButton,
// bool) and MessageBox(text, caption, flags). Each toolkit says what its
// window's thread is and how that thread is woken.
template <class Window>
class QueuedRunHost : public RunHost {
public:
    void AddToLog(std::string line) override
    {
        if (!OnWindowThread()) {
            Queue({std::move(line), nullptr});
            return;
        }
        if (window_) {
            // Lines that other threads asked for earlier come first.
            ApplyQueuedChanges();
            window_->AppendLogLines({&line, 1});
        }
    }

    void SetButtonEnabled(RunButton button, bool enabled) override
    {
        auto change = [button, enabled](Window& window) { window.SetRunButtonEnabled(button, enabled); };
        if (!OnWindowThread()) {
            Queue({{}, change});
            return;
        }
        if (window_) {
            ApplyQueuedChanges();
            change(*window_);
        }
    }

    int MessageBox(std::string text, std::string caption, int flags) override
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
        // Queued behind what the worker asked for before it; a box that
        // Detach has answered already is not shown.
        Queue({{}, [this, waiting, text = std::move(text), caption = std::move(caption), flags](Window& window) {
                   if (StillWaiting(waiting))
                       Answer(waiting, window.MessageBox(text, caption, flags));
               }});
        return answer.get();
    }

    // Carries out, on the window's thread, every change queued so far. Lines
    // queued one after another reach the log in one append: a worker writes
    // them faster than a log takes them one by one.
    void ApplyQueuedChanges()
    {
        for (;;) {
            std::vector<std::string> lines;
            std::function<void(Window&)> other;
            {
                std::lock_guard lock(mutex_);
                if (!window_ || queuedChanges_.empty())
                    return;
                while (!queuedChanges_.empty() && !queuedChanges_.front().other) {
                    lines.push_back(std::move(queuedChanges_.front().line));
                    queuedChanges_.pop_front();
                }
                if (lines.empty()) {
                    other = std::move(queuedChanges_.front().other);
                    queuedChanges_.pop_front();
                }
            }
            if (lines.empty())
                other(*window_);
            else
                window_->AppendLogLines(lines);
        }
    }

    // Drops every queued and later call and answers No to every box still
    // waited for. On the window's thread, before the window is destroyed.
    void Detach()
    {
        std::lock_guard lock(mutex_);
        window_ = nullptr;
        queuedChanges_.clear();
        for (const auto& waiting : waitingAnswers_)
            waiting->set_value(Id::No);
        waitingAnswers_.clear();
    }

protected:
    explicit QueuedRunHost(Window& window)
        : window_(&window)
    {
    }

    // True on the window's thread.
    virtual bool OnWindowThread() const = 0;
    // Has the window's thread call ApplyQueuedChanges soon, once for each
    // change queued or once for all those still queued. Called under the
    // host's lock and never once detached, so a toolkit can tie the wake-up
    // to the window and let it go with it.
    virtual void WakeWindowThread() = 0;

private:
    // A change a worker asked for: a line for the log, or another change.
    struct Change {
        std::string line;
        std::function<void(Window&)> other;  // empty for a line
    };

    void Queue(Change change)
    {
        std::lock_guard lock(mutex_);
        if (!window_)
            return;
        queuedChanges_.push_back(std::move(change));
        WakeWindowThread();
    }

    bool StillWaiting(const std::shared_ptr<std::promise<int>>& waiting)
    {
        std::lock_guard lock(mutex_);
        return std::find(waitingAnswers_.begin(), waitingAnswers_.end(), waiting) != waitingAnswers_.end();
    }

    // Hands the button pressed to the worker waiting for it, unless Detach
    // has answered it already.
    void Answer(const std::shared_ptr<std::promise<int>>& waiting, int pressed)
    {
        std::lock_guard lock(mutex_);
        const auto it = std::find(waitingAnswers_.begin(), waitingAnswers_.end(), waiting);
        if (it == waitingAnswers_.end())
            return;
        (*it)->set_value(pressed);
        waitingAnswers_.erase(it);
    }

    std::mutex mutex_;
    Window* window_;  // null once detached; only the window's thread changes it
    std::deque<Change> queuedChanges_;
    std::vector<std::shared_ptr<std::promise<int>>> waitingAnswers_;
};
