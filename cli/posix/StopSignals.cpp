#include "cli/StopSignals.h"

#include <csignal>
#include <ctime>
#include <initializer_list>
#include <system_error>
#include <thread>

#include "copyrun/PassControl.h"

namespace {

// Takes the stop signals on a thread of its own, one by one as they come.
// A handler on the copying thread would take none while that thread is
// blocked in a write to a stalled target, and a second signal would merge
// with the first one still pending there; this thread waits for nothing
// else, so each press counts. Once copies are abandoned, the call they may
// be blocked in is broken off again every tenth of a second, for a break
// may come just before the call does.
void TakeSignals(sigset_t stopSignals)
{
    const timespec tenth{0, 100'000'000};
    for (;;) {
        const int signal = sigtimedwait(&stopSignals, nullptr, &tenth);
        if (signal > 0)
            TakeStopSignal(signal);
        else if (CopiesAbandoned())
            AbandonCopies();
    }
}

}  // namespace

void StopPassOnSignals()
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int signal : {SIGINT, SIGTERM})
        sigaddset(&stopSignals, signal);
    // Blocked on every thread, the copying one included (threads started
    // later inherit it), so that only the waiting thread takes them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // One pending for this thread alone (raised before the program began)
    // is taken here: no other thread can.
    const timespec now{0, 0};
    for (int signal; (signal = sigtimedwait(&stopSignals, nullptr, &now)) > 0;)
        TakeStopSignal(signal);
    try {
        std::thread(TakeSignals, stopSignals).detach();
    } catch (const std::system_error&) {
        // Without the thread the signals keep their default action: they
        // end the program.
        pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
    }
}

const char* StopSignalName(int signal)
{
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}
