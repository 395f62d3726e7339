// The queue between a pass's worker and the window, whatever the toolkit:
// changes queued in order without waiting, calls on the window's thread at
// once unless earlier changes wait, the one box waited for, batches that
// leave the rest for later, and nothing reaching a window that is going.
// The window is a plain recorder; the test's own thread is its thread.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "copyrun/RunHost.h"
#include "ui/QueuedRunHost.h"

using namespace std::chrono_literals;

namespace {

// What reached the window, in order: "line <text>", "<button> on|off" and
// "box <text>"; and how many lines came with each append.
class FakeWindow {
public:
    std::vector<std::string> events;
    std::vector<std::size_t> appends;
    // The answer every box gets.
    int answer = Id::Ok;
    // How long each append and each button change takes, as a window that
    // lays out and paints them does.
    std::chrono::milliseconds changeTime{0};

    void AppendLogLines(std::span<const std::string> lines)
    {
        for (const std::string& line : lines)
            events.push_back("line " + line);
        appends.push_back(lines.size());
        std::this_thread::sleep_for(changeTime);
    }

    void SetRunButtonEnabled(RunButton button, bool enabled)
    {
        events.push_back(std::string(button == RunButton::Start ? "Start" : "Stop") + (enabled ? " on" : " off"));
        std::this_thread::sleep_for(changeTime);
    }

    int MessageBox(const std::string& text, const std::string&, int)
    {
        events.push_back("box " + text);
        return answer;
    }
};

// The window's thread is the thread that made the host; a wake-up is
// counted, and the test carries it out when it chooses.
class FakeRunHost : public QueuedRunHost<FakeWindow> {
public:
    explicit FakeRunHost(FakeWindow& window)
        : QueuedRunHost(window)
    {
    }

    // Waits until at least `count` wake-ups were asked for; false after 30 s.
    bool WaitForWakeUps(int count)
    {
        std::unique_lock lock(mutex_);
        return woken_.wait_for(lock, 30s, [&] { return wakeUps_ >= count; });
    }

    int WakeUps()
    {
        std::lock_guard lock(mutex_);
        return wakeUps_;
    }

private:
    bool OnWindowThread() const override { return std::this_thread::get_id() == windowThread_; }

    void WakeWindowThread() override
    {
        std::lock_guard lock(mutex_);
        ++wakeUps_;
        woken_.notify_all();
    }

    const std::thread::id windowThread_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable woken_;
    int wakeUps_ = 0;
};

// Should a check fail, a worker waiting for its box must not wait for ever:
// the host is detached before the worker is waited for.
class DetachAtLast {
public:
    explicit DetachAtLast(FakeRunHost& host)
        : host_(host)
    {
    }
    ~DetachAtLast() { host_.Detach(); }
    DetachAtLast(const DetachAtLast&) = delete;
    DetachAtLast& operator=(const DetachAtLast&) = delete;

private:
    FakeRunHost& host_;
};

bool Finished(const std::future<int>& done)
{
    return done.wait_for(0s) == std::future_status::ready;
}

class QueuedRunHostTest : public testing::Test {
protected:
    // Runs `work` on a thread of its own, as a pass's worker.
    static void OnWorker(const std::function<void()>& work) { std::async(std::launch::async, work).wait(); }

    FakeWindow window;
    FakeRunHost host{window};
};

TEST_F(QueuedRunHostTest, WorkerChangesWaitForTheWindowsThreadAndLandInOrder)
{
    OnWorker([this] {
        host.AddToLog("1");
        host.SetButtonEnabled(RunButton::Start, false);
        host.SetButtonEnabled(RunButton::Stop, true);
        host.AddToLog("2");
        host.AddToLog("3");
        host.SetButtonEnabled(RunButton::Start, true);
        host.SetButtonEnabled(RunButton::Stop, false);
    });
    // The worker is done without the window's thread doing anything, and
    // one wake-up stands for everything it queued.
    EXPECT_TRUE(window.events.empty());
    EXPECT_EQ(host.WakeUps(), 1);

    host.ApplyQueuedChanges();
    EXPECT_EQ(window.events,
              (std::vector<std::string>{"line 1", "Start off", "Stop on", "line 2", "line 3", "Start on", "Stop off"}));
    // Lines queued one after another go into the log in one append.
    EXPECT_EQ(window.appends, (std::vector<std::size_t>{1, 2}));
}

TEST_F(QueuedRunHostTest, CallsOnTheWindowsThreadActAtOnce)
{
    window.answer = Id::Yes;
    host.AddToLog("at once");
    host.SetButtonEnabled(RunButton::Stop, true);
    EXPECT_EQ(host.MessageBox("question", "caption", Mb::IconInformation | Mb::YesNo), Id::Yes);
    EXPECT_EQ(window.events, (std::vector<std::string>{"line at once", "Stop on", "box question"}));
    EXPECT_EQ(host.WakeUps(), 0);
}

// A call of the window's thread behind changes that a worker queued takes
// its turn behind them; its box comes up once they have landed.
TEST_F(QueuedRunHostTest, WindowsOwnCallsWaitBehindQueuedChanges)
{
    OnWorker([this] {
        host.AddToLog("worker 1");
        host.SetButtonEnabled(RunButton::Stop, true);
        host.AddToLog("worker 2");
    });
    host.AddToLog("window");
    host.SetButtonEnabled(RunButton::Start, false);
    EXPECT_TRUE(window.events.empty());

    EXPECT_EQ(host.MessageBox("question", "caption", Mb::IconInformation | Mb::YesNo), Id::Ok);
    EXPECT_EQ(window.events, (std::vector<std::string>{"line worker 1", "Stop on", "line worker 2", "line window",
                                                       "Start off", "box question"}));
    EXPECT_EQ(host.WakeUps(), 1);
}

// The worker waits for its box, which comes up on the window's thread after
// the lines the worker wrote before it, and gets the button pressed.
TEST_F(QueuedRunHostTest, WorkerWaitsForItsBoxAndGetsTheAnswer)
{
    for (const int pressed : {Id::Yes, Id::No, Id::Ok}) {
        SCOPED_TRACE(pressed);
        FakeWindow answering;
        answering.answer = pressed;
        FakeRunHost answeringHost(answering);
        std::future<int> answer = std::async(std::launch::async, [&] {
            answeringHost.AddToLog("before");
            const int given = answeringHost.MessageBox("question", "caption", Mb::IconInformation | Mb::YesNo);
            answeringHost.AddToLog("after");
            return given;
        });
        const DetachAtLast detachAtLast(answeringHost);

        ASSERT_TRUE(answeringHost.WaitForWakeUps(1));
        // Nobody has carried out the box yet: the worker cannot be done.
        EXPECT_EQ(answer.wait_for(50ms), std::future_status::timeout);
        const auto limit = std::chrono::steady_clock::now() + 30s;
        while (!Finished(answer) && std::chrono::steady_clock::now() < limit) {
            answeringHost.ApplyQueuedChanges();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(Finished(answer));
        EXPECT_EQ(answer.get(), pressed);
        answeringHost.ApplyQueuedChanges();
        EXPECT_EQ(answering.events, (std::vector<std::string>{"line before", "box question", "line after"}));
    }
}

// The window goes while the worker waits for its box: the worker gets No
// and goes on, the box never comes up, and what was queued never lands.
TEST_F(QueuedRunHostTest, DetachAnswersAWaitingBoxNoAndDropsWhatWasQueued)
{
    std::future<int> answer =
        std::async(std::launch::async, [this] { return host.MessageBox("question", "caption", Mb::IconError); });
    const DetachAtLast detachAtLast(host);
    // The box is queued once the window's thread is asked to wake up.
    ASSERT_TRUE(host.WaitForWakeUps(1));
    OnWorker([this] {
        host.AddToLog("queued behind the box");
        host.SetButtonEnabled(RunButton::Stop, true);
    });
    host.Detach();

    ASSERT_EQ(answer.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(answer.get(), Id::No);
    // The wake-up still comes, and finds nothing to do.
    host.ApplyQueuedChanges();
    EXPECT_TRUE(window.events.empty());
}

// Once detached, every call is dropped, from whichever thread, and every box
// is answered No without waiting.
TEST_F(QueuedRunHostTest, DetachedHostDropsEveryCall)
{
    host.Detach();
    int workerAnswer = -1;
    OnWorker([&] {
        host.AddToLog("dropped");
        host.SetButtonEnabled(RunButton::Stop, true);
        workerAnswer = host.MessageBox("question", "caption", Mb::IconError);
    });
    host.AddToLog("dropped too");
    host.SetButtonEnabled(RunButton::Start, false);
    EXPECT_EQ(host.MessageBox("question", "caption", Mb::IconError), Id::No);
    EXPECT_EQ(workerAnswer, Id::No);
    host.ApplyQueuedChanges();
    EXPECT_TRUE(window.events.empty());
    EXPECT_EQ(host.WakeUps(), 0);
}

// A batch lands lines for about its time and asks to be woken again for the
// rest, so that the window's thread gets to its other work between batches;
// the lines right behind a button change land with it, so that the buttons
// never tell of a run's end before its last line.
TEST_F(QueuedRunHostTest, BatchesLeaveTheRestForTheNextWakeUpButKeepLinesWithTheirButton)
{
    // Each change outlasts a batch's time: a batch lands one slice of lines,
    // or the button change and the slice behind it.
    window.changeTime = 20ms;
    std::vector<std::string> expected;
    OnWorker([&] {
        for (int i = 0; i < 200; ++i)
            host.AddToLog(std::to_string(i));
        host.SetButtonEnabled(RunButton::Stop, false);
        for (int i = 200; i < 230; ++i)
            host.AddToLog(std::to_string(i));
    });
    for (int i = 0; i < 200; ++i)
        expected.push_back("line " + std::to_string(i));
    expected.push_back("Stop off");
    for (int i = 200; i < 230; ++i)
        expected.push_back("line " + std::to_string(i));

    std::vector<std::size_t> eventsAfterBatch;
    for (int batch = 1; batch <= 1000 && window.events.size() < expected.size(); ++batch) {
        ASSERT_TRUE(host.WaitForWakeUps(batch));
        host.ApplyQueuedBatch();
        eventsAfterBatch.push_back(window.events.size());
    }
    EXPECT_EQ(window.events, expected);
    ASSERT_GT(eventsAfterBatch.size(), 1u);
    EXPECT_LT(eventsAfterBatch.front(), expected.size());
    // No batch ends between the button change and the lines behind it.
    for (const std::size_t landed : eventsAfterBatch)
        EXPECT_TRUE(landed <= 200 || landed == expected.size()) << landed;
}

}  // namespace
