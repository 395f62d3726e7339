#include "cli/StopSignals.h"

#include <csignal>
#include <windows.h>

namespace {

// Windows calls it on a thread of its own for each console event. Ctrl-C and
// Ctrl-Break count as SIGINT, closing the console (or logging off, shutting
// down) as SIGTERM, and they stop the pass by the same rules.
BOOL WINAPI Stop(DWORD event)
{
    TakeStopSignal(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM);
    return TRUE;
}

}  // namespace

void StopPassOnSignals()
{
    SetConsoleCtrlHandler(Stop, TRUE);
}

const char* StopSignalName(int signal)
{
    return signal == SIGINT ? "Ctrl-C" : signal == SIGTERM ? "closing the console" : "a console event";
}
