#include "copyrun/PassControl.h"

#include <condition_variable>
#include <mutex>

namespace {

struct Control {
    std::mutex mutex;
    std::condition_variable passEnded;
    bool claimed = false;
    int running = 0;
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

}  // namespace

bool ClaimPass()
{
    Control& c = TheControl();
    std::lock_guard lock(c.mutex);
    if (c.claimed)
        return false;
    c.claimed = true;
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

RunningPass::RunningPass()
{
    Control& c = TheControl();
    std::lock_guard lock(c.mutex);
    ++c.running;
}

RunningPass::~RunningPass()
{
    Control& c = TheControl();
    {
        std::lock_guard lock(c.mutex);
        --c.running;
    }
    c.passEnded.notify_all();
}

const std::atomic<bool>& CopiesAbandoned()
{
    return abandoned;
}

void AbandonCopies()
{
    abandoned = true;
}

void RequestStop()
{
    stopRequested = true;
}

bool StopRequested()
{
    return stopRequested;
}

void LiftStopRequest()
{
    stopRequested = false;
}

bool WaitForPassesToEnd(std::chrono::milliseconds limit)
{
    Control& c = TheControl();
    std::unique_lock lock(c.mutex);
    return c.passEnded.wait_for(lock, limit, [&c] { return !c.claimed && c.running == 0; });
}
