#pragma once

#include <atomic>
#include <string>

#include "copyrun/RunHost.h"

// The run's window for a terminal: log lines go to standard output, a message
// box's text to standard error. The question about a missing target is
// answered Yes only when the user asked for the target to be created.
class ConsoleHost : public RunHost {
public:
    explicit ConsoleHost(bool createTarget) : createTarget_(createTarget) {}

    void AddToLog(std::string line) override;
    void SetButtonEnabled(RunButton button, bool enabled) override;
    int MessageBox(std::string text, std::string caption, int flags) override;

    // How many error lines or blocks were logged.
    int ErrorCount() const { return errors_; }

private:
    bool createTarget_;
    std::atomic<int> errors_{0};
};
