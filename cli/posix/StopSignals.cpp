#include "cli/StopSignals.h"

#include <atomic>
#include <csignal>

#include "copyrun/PassControl.h"
#include "copyrun/RunState.h"

namespace {

std::atomic<int> firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written in a signal handler");

extern "C" void Stop(int signal)
{
    int none = 0;
    if (firstSignal.compare_exchange_strong(none, signal)) {
        RequestStop();
        WorkRunning.store(false);
    } else {
        AbandonCopies();
    }
}

}  // namespace

void StopPassOnSignals()
{
    struct sigaction action {};
    action.sa_handler = Stop;
    // Restarted calls: an interrupted write of the log must not count as a
    // failed one.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int signal : {SIGINT, SIGTERM}) {
        sigaction(signal, &action, nullptr);
        sigaddset(&stopSignals, signal);
    }
    // A signal that arrived while they were blocked is delivered now.
    sigprocmask(SIG_UNBLOCK, &stopSignals, nullptr);
}

int StopSignal()
{
    return firstSignal;
}

const char* StopSignalName(int signal)
{
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}
