#include "cli/StopSignals.h"

#include <csignal>
#include <initializer_list>

namespace {

extern "C" void Stop(int signal)
{
    TakeStopSignal(signal);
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

const char* StopSignalName(int signal)
{
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}
