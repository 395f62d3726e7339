#include "cli/ConsoleHost.h"

#include <cstdio>

void ConsoleHost::AddToLog(std::string line)
{
    // An error line or block opens with the tag.
    if (line.starts_with("<error>"))
        ++errors_;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void ConsoleHost::SetButtonEnabled(RunButton, bool) {}

int ConsoleHost::MessageBox(std::string text, std::string, int flags)
{
    std::fflush(stdout);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    if ((flags & Mb::YesNo) == Mb::YesNo)
        return createTarget_ ? Id::Yes : Id::No;
    return Id::Ok;
}
