/*
 * Lets one pass at a time hold the claim, and lets other threads stop it and wait for its end.
 * Each thread of a pass registers a breaker for as long as its RunningPassThread lives.
 * RequestStop only sets flags, while AbandonCopies also breaks the calls those threads are blocked
 * in. WaitForPassesToEnd needs both the claim released and the list of breakers empty.
 */
#include "copyrun/PassControl.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

struct Control {
    std::mutex mutex;
    std::condition_variable passEnded;
    bool claimed = false;
    std::vector<const BlockedCallBreaker*> running;  // one for each thread of a pass running
};

// Never destroyed: a detached worker may still be signalling its end while
// the program exits.
Control& TheControl()
{
    static Control* const control = new Control;
    return *control;
}

std::atomic<bool> abandoned{false};
std::atomic<bool> stopRequested{false};

// Breaks off what each running pass is blocked in; under the lock, so that
// no pass's thread ends meanwhile.
void BreakBlockedCalls(const Control& c)
{
    for (const BlockedCallBreaker* breaker : c.running)
        breaker->Break();
}

}  // namespace

std::atomic<bool> WorkRunning{false};

bool ClaimPass()
{
    Control& c = TheControl();
    std::lock_guard lock(c.mutex);
    if (c.claimed)
        return false;
    c.claimed = true;
    // Reset only once the claim is won, so that a refused claim leaves a running pass abandoned.
    abandoned = false;
    return true;
}

void ReleasePass()
{
    Control& c = TheControl();
    {
        std::lock_guard lock(c.mutex);
        c.claimed = false;
    }
    c.passEnded.notify_all();
}

bool PassClaimed()
{
    Control& c = TheControl();
    std::lock_guard lock(c.mutex);
    return c.claimed;
}

RunningPassThread::RunningPassThread()
{
    Control& c = TheControl();
    std::lock_guard lock(c.mutex);
    c.running.push_back(&breaker_);
}

RunningPassThread::~RunningPassThread()
{
    Control& c = TheControl();
    {
        std::lock_guard lock(c.mutex);
        c.running.erase(std::find(c.running.begin(), c.running.end(), &breaker_));
    }
    c.passEnded.notify_all();
}

const std::atomic<bool>& CopiesAbandoned()
{
    return abandoned;
}

void RunningPass::End()
{
    // Cleared while the claim is still held, so that a stop meant for the next pass is not wiped
    // out.
    stopRequested = false;
    ReleasePass();
}

void AbandonCopies()
{
    WorkRunning = false;
    abandoned = true;
    Control& c = TheControl();
    std::lock_guard lock(c.mutex);
    BreakBlockedCalls(c);
}

void RequestStop()
{
    // Set first, so that a thread that sees WorkRunning fall because of this call also finds the
    // stop requested.
    stopRequested = true;
    WorkRunning = false;
}

bool StopRequested()
{
    return stopRequested;
}

bool WaitForPassesToEnd(std::chrono::milliseconds limit)
{
    constexpr std::chrono::milliseconds BreakAgainAfter{100};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Control& c = TheControl();
    std::unique_lock lock(c.mutex);
    for (;;) {
        if (!c.claimed && c.running.empty())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        // A thread may block again after one break, so an abandoned pass is broken off repeatedly:
        // a limit of 250 ms wakes at about 100, 200 and 250.
        c.passEnded.wait_until(lock, std::min(deadline, now + BreakAgainAfter));
        if (abandoned)
            BreakBlockedCalls(c);
    }
}
