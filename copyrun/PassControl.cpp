#include "copyrun/PassControl.h"

#include <condition_variable>
#include <mutex>

namespace {

std::mutex controlMutex;
std::condition_variable passEnded;
bool claimed = false;
int running = 0;
std::atomic<bool> abandoned{false};

}  // namespace

bool ClaimPass()
{
    std::lock_guard lock(controlMutex);
    if (claimed)
        return false;
    claimed = true;
    abandoned = false;
    return true;
}

void ReleasePass()
{
    {
        std::lock_guard lock(controlMutex);
        claimed = false;
    }
    passEnded.notify_all();
}

bool PassClaimed()
{
    std::lock_guard lock(controlMutex);
    return claimed;
}

RunningPass::RunningPass()
{
    std::lock_guard lock(controlMutex);
    ++running;
}

RunningPass::~RunningPass()
{
    {
        std::lock_guard lock(controlMutex);
        --running;
    }
    passEnded.notify_all();
}

const std::atomic<bool>& CopiesAbandoned()
{
    return abandoned;
}

void AbandonCopies()
{
    abandoned = true;
}

bool WaitForPassesToEnd(std::chrono::milliseconds limit)
{
    std::unique_lock lock(controlMutex);
    return passEnded.wait_for(lock, limit, [] { return !claimed && running == 0; });
}
