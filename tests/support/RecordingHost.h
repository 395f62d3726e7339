#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "copyrun/RunHost.h"

// How RecordingHost::events() shows a log line and a message box.
inline std::string LogEvent(const std::string& line)
{
    return "log " + line;
}

inline std::string BoxEvent(const std::string& text, const std::string& caption, int flags)
{
    return "box " + text + " | " + caption + " | " + std::to_string(flags);
}

// Stands in for the window: records every call in order and answers message
// boxes from a queue (Id::Ok once the queue is empty). Safe to call from a
// worker thread.
class RecordingHost : public RunHost {
public:
    void AddToLog(std::string line) override
    {
        std::lock_guard lock(mutex_);
        events_.push_back(LogEvent(line));
        lines_.push_back(std::move(line));
    }

    void SetButtonEnabled(RunButton button, bool enabled) override
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::string(button == RunButton::Start ? "start " : "stop ") + (enabled ? "on" : "off"));
    }

    int MessageBox(std::string text, std::string caption, int flags) override
    {
        std::lock_guard lock(mutex_);
        events_.push_back(BoxEvent(text, caption, flags));
        if (answers_.empty())
            return Id::Ok;
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    void FileNotCopied(const std::string& entryName, std::error_code reason) override
    {
        std::lock_guard lock(mutex_);
        notCopied_.push_back({entryName, reason, lines_.size()});
    }

    void QueueAnswer(int answer)
    {
        std::lock_guard lock(mutex_);
        answers_.push_back(answer);
    }

    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    // Every call: LogEvent, "start on", "stop off", BoxEvent.
    std::vector<std::string> events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }

    // A file reported as not copied: its name, the reason, and how many log
    // lines had been written when it was reported.
    struct NotCopied {
        std::string name;
        std::error_code reason;
        std::size_t linesBefore = 0;
        bool operator==(const NotCopied&) const = default;
    };

    std::vector<NotCopied> notCopied() const
    {
        std::lock_guard lock(mutex_);
        return notCopied_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::string> events_;
    std::deque<int> answers_;
    std::vector<NotCopied> notCopied_;
};
