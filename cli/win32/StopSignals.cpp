#include "cli/StopSignals.h"

#include <atomic>
#include <csignal>
#include <windows.h>

#include "copyrun/PassControl.h"
#include "copyrun/RunState.h"

namespace {

std::atomic<int> firstSignal{0};

// Windows calls it on a thread of its own for each console event. Ctrl-C and
// Ctrl-Break count as SIGINT, closing the console (or logging off, shutting
// down) as SIGTERM, and they stop the pass by the same rules.
BOOL WINAPI Stop(DWORD event)
{
    const int signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    int none = 0;
    if (firstSignal.compare_exchange_strong(none, signal)) {
        RequestStop();
        WorkRunning.store(false);
    } else {
        AbandonCopies();
    }
    return TRUE;
}

}  // namespace

void StopPassOnSignals()
{
    SetConsoleCtrlHandler(Stop, TRUE);
}

int StopSignal()
{
    return firstSignal;
}

const char* StopSignalName(int signal)
{
    return signal == SIGINT ? "Ctrl-C" : signal == SIGTERM ? "closing the console" : "a console event";
}
