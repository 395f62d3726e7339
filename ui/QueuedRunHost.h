#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "copyrun/RunHost.h"
#include "ui/WindowContracts.h"

// The window as a pass's worker reaches it, whatever the toolkit. A call
// made on the window's own thread acts at once, unless changes asked for
// earlier still wait: then it waits its turn behind them. A call from
// another thread is queued for the window's thread and never waits; only
// MessageBox waits, for the button pressed. Queued changes are carried out
// in the order they were asked for, also against lines that the window's
// thread writes meanwhile. Once detached (the window is going), every call is dropped and
// MessageBox answers Id::No, so a worker never touches a dying window and
// never waits for it.
//
// The window gives what RunHostWindow names. Each toolkit says what its
// window's thread is and how that thread is woken, and has that thread carry
// out the queue in batches (ApplyQueuedBatch), so that both windows answer
// alike however many lines a run writes.
template <class Window>
class QueuedRunHost : public RunHost {
public:
    void AddToLog(std::string line) override
    {
        if (MustQueue()) {
            QueueLine(line);
            return;
        }
        if (window_)
            window_->AppendLogLines({&line, 1});
    }

    void SetButtonEnabled(RunButton button, bool enabled) override
    {
        auto change = [button, enabled](Window& window) { window.SetRunButtonEnabled(button, enabled); };
        if (MustQueue()) {
            Queue(change);
            return;
        }
        if (window_)
            change(*window_);
    }

    int MessageBox(std::string text, std::string caption, int flags) override
    {
        if (OnWindowThread()) {
            if (!window_)
                return Id::No;
            // The lines asked for before the box are in the log beside it.
            ApplyQueuedChanges();
            return window_->MessageBox(text, caption, flags);
        }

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
        Queue([this, waiting, text = std::move(text), caption = std::move(caption), flags](Window& window) {
            if (StillWaiting(waiting))
                Answer(waiting, window.MessageBox(text, caption, flags));
        });
        return answer.get();
    }

    // Carries out, on the window's thread, every change queued so far. Lines
    // queued one after another reach the log in one append: a worker writes
    // them faster than a log takes them one by one.
    void ApplyQueuedChanges() { ApplyQueued(std::nullopt); }

    // Carries out, on the window's thread, the changes queued so far for
    // about one batch's time; what is left waits behind whatever else the
    // window's thread has to do (input, painting, timers), which wakes it
    // again, so that the window answers however many lines a run writes.
    // The lines right behind a button change land with it, so that the
    // buttons never tell of a run's end before its last line.
    void ApplyQueuedBatch() { ApplyQueued(std::chrono::steady_clock::now() + BatchTime); }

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
        static_assert(RunHostWindow<Window>, "a run host's window appends lines, sets run buttons and shows boxes");
    }

    // True on the window's thread.
    virtual bool OnWindowThread() const = 0;
    // Has the window's thread call ApplyQueuedBatch (or ApplyQueuedChanges)
    // soon, after what it already has to do. Called when the queue was empty
    // and gets a change, or when a batch leaves changes queued: one wake-up
    // stands for every change behind it. Called under the host's lock and
    // never once detached, so a toolkit can tie the wake-up to the window and
    // let it go with it.
    virtual void WakeWindowThread() = 0;

private:
    // A change a worker asked for: lines for the log, or another change.
    // Lines queued one after another share one string of their bytes, with
    // where each ends: a run writes lines faster than a window takes them,
    // and a string each would cost more than the text again while they wait.
    struct Change {
        std::string bytes;
        std::vector<std::uint32_t> ends;
        std::size_t taken = 0;               // lines handed to the window
        std::function<void(Window&)> other;  // empty for lines
    };

    // A batch ends once this long has gone, between two slices of lines; a
    // slice is short enough that a log takes it in a few milliseconds.
    static constexpr std::chrono::milliseconds BatchTime{10};
    static constexpr std::size_t LinesPerSlice = 64;
    // About so many bytes of lines share one string.
    static constexpr std::size_t LineRunBytes = 64 * 1024;

    // A change from another thread is queued; so is one from the window's
    // thread while changes that other threads asked for earlier still wait:
    // it takes its turn behind them, however many they are, rather than have
    // the window carry them all out at once.
    bool MustQueue()
    {
        if (!OnWindowThread())
            return true;
        std::lock_guard lock(mutex_);
        return !queuedChanges_.empty();
    }

    void Queue(std::function<void(Window&)> other)
    {
        std::lock_guard lock(mutex_);
        if (!window_)
            return;
        const bool wasEmpty = queuedChanges_.empty();
        queuedChanges_.push_back({{}, {}, 0, std::move(other)});
        if (wasEmpty)
            WakeWindowThread();
    }

    void QueueLine(const std::string& line)
    {
        std::lock_guard lock(mutex_);
        if (!window_)
            return;
        const bool wasEmpty = queuedChanges_.empty();
        if (wasEmpty || queuedChanges_.back().other ||
            queuedChanges_.back().bytes.size() + line.size() > LineRunBytes) {
            queuedChanges_.push_back({});
            // Written up to its size once, never moved while it fills.
            queuedChanges_.back().bytes.reserve(std::max(LineRunBytes, line.size()));
        }
        Change& run = queuedChanges_.back();
        run.bytes += line;
        run.ends.push_back(static_cast<std::uint32_t>(run.bytes.size()));
        if (wasEmpty)
            WakeWindowThread();
    }

    // Carries out queued changes in order until none is left or, past
    // `deadline`, until a slice of lines has landed; then, with changes left,
    // wakes the window's thread for the rest.
    void ApplyQueued(std::optional<std::chrono::steady_clock::time_point> deadline)
    {
        bool afterOther = false;
        for (;;) {
            std::vector<std::string> lines;
            std::function<void(Window&)> other;
            {
                std::lock_guard lock(mutex_);
                if (!window_ || queuedChanges_.empty())
                    return;
                if (deadline && !afterOther && std::chrono::steady_clock::now() >= *deadline) {
                    WakeWindowThread();
                    return;
                }
                while (!queuedChanges_.empty() && !queuedChanges_.front().other &&
                       (!deadline || lines.size() < LinesPerSlice)) {
                    Change& run = queuedChanges_.front();
                    const std::size_t start = run.taken == 0 ? 0 : run.ends[run.taken - 1];
                    lines.emplace_back(run.bytes, start, run.ends[run.taken] - start);
                    if (++run.taken == run.ends.size())
                        queuedChanges_.pop_front();
                }
                if (lines.empty()) {
                    other = std::move(queuedChanges_.front().other);
                    queuedChanges_.pop_front();
                }
            }
            afterOther = lines.empty();
            if (afterOther)
                other(*window_);
            else
                window_->AppendLogLines(lines);
        }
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
