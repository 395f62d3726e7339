#include "cli/ConsoleHost.h"

#include "cli/ProgressTicker.h"

void ConsoleHost::AddToLog(std::string line)
{
    line += '\n';
    progress_.Print(line, false);
}

void ConsoleHost::SetButtonEnabled(RunButton, bool) {}

int ConsoleHost::MessageBox(std::string text, std::string, int flags)
{
    progress_.Print("kalvorin-cli: " + text + "\n", true);
    if ((flags & Mb::YesNo) == Mb::YesNo)
        return createTarget_ ? Id::Yes : Id::No;
    return Id::Ok;
}

void ConsoleHost::FileNotCopied(const std::string& entryName, std::error_code reason)
{
    progress_.Print("kalvorin-cli: " + entryName + ": " + reason.message() + "\n", true);
}
