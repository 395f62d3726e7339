#pragma once

#include <string>
#include <system_error>

#include "copyrun/RunHost.h"

class ProgressTicker;
class RefusalReasons;

// The run's window for a terminal: log lines go to standard output, a message
// box's text and the reason of each file not copied to standard error, each
// line after "kalvorin-cli: ". The question about a missing target is
// answered Yes, unseen, when the user asked for the target to be created;
// otherwise it is shown and answered No. A refusal's text is followed by a
// line with its reason, where `reasons` knows one.
class ConsoleHost : public RunHost {
public:
    ConsoleHost(bool createTarget, ProgressTicker& progress, const RefusalReasons& reasons)
        : createTarget_(createTarget)
        , progress_(progress)
        , reasons_(reasons)
    {
    }

    void AddToLog(std::string line) override;
    void SetButtonEnabled(RunButton button, bool enabled) override;
    int MessageBox(std::string text, std::string caption, int flags) override;
    void FileNotCopied(const std::string& entryName, std::error_code reason) override;

private:
    bool createTarget_;
    ProgressTicker& progress_;
    const RefusalReasons& reasons_;
};
