#include "support/posix/SteppedProcess.h"

#include <csignal>
#include <sys/ptrace.h>
#include <sys/wait.h>

#include "support/posix/ProcessWatch.h"

namespace {

// A stop that hands a signal to the process, as opposed to the stops at a
// system call (SIGTRAP | 0x80) or at ptrace's own events (marked above 0xff).
bool IsSignalDelivery(int stop)
{
    return stop > 0 && stop < 0x80;
}

}  // namespace

SteppedProcess::SteppedProcess(pid_t pid)
    : pid_(pid)
{
    held_ = ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACESYSGOOD) == 0 &&
            ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) == 0 && WaitForStop();
}

SteppedProcess::~SteppedProcess()
{
    if (held_)
        ptrace(PTRACE_DETACH, pid_, nullptr, IsSignalDelivery(stop_) ? stop_ : 0);
}

bool SteppedProcess::RunUntilMidway(const std::filesystem::path& file, std::uintmax_t size)
{
    while (held_) {
        const std::uintmax_t position = ReadPosition(pid_, file);
        if (position > 0 && position < size)
            return true;
        Step(IsSignalDelivery(stop_) ? stop_ : 0);
    }
    return false;
}

void SteppedProcess::Deliver(int signal)
{
    kill(pid_, signal);
    // Another thread of the process may take the signal; the held one takes
    // it through a delivery stop, where it is passed on.
    while (held_) {
        const bool delivering = stop_ == signal;
        Step(IsSignalDelivery(stop_) ? stop_ : 0);
        if (delivering || !SignalPending(pid_, signal))
            return;
    }
}

bool SteppedProcess::Step(int signal)
{
    held_ = ptrace(PTRACE_SYSCALL, pid_, nullptr, signal) == 0 && WaitForStop();
    return held_;
}

bool SteppedProcess::WaitForStop()
{
    // WNOWAIT: the process's end is left for RunProgram to collect; a stop
    // needs no collecting, as letting the process on clears it.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WSTOPPED | WNOWAIT) != 0 || info.si_code != CLD_TRAPPED)
        return false;
    stop_ = info.si_status;
    return true;
}
