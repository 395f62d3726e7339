#pragma once

#include <cstdint>
#include <filesystem>
#include <sys/types.h>

// A child process held under ptrace and let on one system call at a time, so
// that a test acts at an exact point of the child's work however busy the
// machine is. Watching from outside cannot promise that: a loaded machine may
// run a whole copy between two looks. Only the main thread is held, the one
// that copies; any other thread of the child runs freely.
class SteppedProcess {
public:
    // Takes hold of `pid`, a child of this process, and stops it.
    explicit SteppedProcess(pid_t pid);
    // Lets the process go on by itself.
    ~SteppedProcess();
    SteppedProcess(const SteppedProcess&) = delete;
    SteppedProcess& operator=(const SteppedProcess&) = delete;

    // Lets the process on until it stands between two system calls with
    // `file` of `size` bytes read part of the way; false when it ended (or
    // could not be held) first.
    bool RunUntilMidway(const std::filesystem::path& file, std::uintmax_t size);

    // Sends `signal` and lets the process on until the signal has been taken;
    // the process then stands held between two system calls again.
    void Deliver(int signal);

private:
    bool Step(int signal);
    bool WaitForStop();

    pid_t pid_;
    bool held_ = false;
    int stop_ = 0;  // what the last stop reported: a signal, or ptrace's own marks
};
