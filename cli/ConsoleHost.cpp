#include "cli/ConsoleHost.h"

#include "cli/ProgressTicker.h"
#include "cli/RefusalReasons.h"

void ConsoleHost::AddToLog(std::string line)
{
    line += '\n';
    progress_.Print(line, false);
}

void ConsoleHost::SetButtonEnabled(RunButton, bool) {}

int ConsoleHost::MessageBox(std::string text, std::string, int flags)
{
    const bool question = (flags & Mb::YesNo) == Mb::YesNo;
    // --create-target answered the question before it was asked: no one is
    // asked, so nothing is said.
    if (question && createTarget_)
        return Id::Yes;
    progress_.Print(BoxLines(text, reasons_.After(text)), true);
    return question ? Id::No : Id::Ok;
}

void ConsoleHost::FileNotCopied(const std::string& entryName, std::error_code reason)
{
    progress_.Print("kalvorin-cli: " + entryName + ": " + reason.message() + "\n", true);
}
