#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct ProcessResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
    bool timedOut = false;  // the watchdog killed it
};

struct ProcessOptions {
    // Fed to the child's standard input, which is then closed.
    std::string input;
    // Runs in the child just before the program starts: limits, signal
    // dispositions. Only calls that are safe after fork belong here.
    std::function<void()> inChild;
    // Runs on a thread of its own while the child runs, given its process id
    // (which stays valid until this returns).
    std::function<void(pid_t)> whileRunning;
    // A child that has not ended by then is killed, so that a hang fails the
    // test instead of stalling the whole suite.
    std::chrono::milliseconds watchdog = std::chrono::minutes(2);
};

// Runs `program` with `args` and collects everything it writes on standard
// output and standard error.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

// The lines of a program's output, without their line breaks.
std::vector<std::string> OutputLines(const std::string& text);

// A program's output `text` with every `from` (a path it was given) put as
// `to`, as a run given `to` instead would say it.
std::string WithPathSwapped(std::string text, const std::string& from, const std::string& to);
