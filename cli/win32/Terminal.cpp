#include "cli/Terminal.h"

#include <windows.h>

namespace {

bool IsConsole(DWORD stream)
{
    DWORD mode;
    return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

}  // namespace

bool StandardErrorIsTerminal()
{
    return IsConsole(STD_ERROR_HANDLE);
}

// A process has one console: standard output on a console is on standard
// error's.
bool StandardOutputSharesTheTerminal()
{
    return IsConsole(STD_OUTPUT_HANDLE);
}
