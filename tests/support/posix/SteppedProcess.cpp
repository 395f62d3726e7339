#include "support/posix/SteppedProcess.h"

#include <chrono>
#include <csignal>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>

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
    using Clock = std::chrono::steady_clock;
    kill(pid_, signal);
    // A thread that waits for signals takes it while the held one stays where
    // it is: let on, the held one could finish the very work the signal is
    // meant to catch before that thread is scheduled. Only where no thread
    // has taken it after a while is the held one let on, to take it through
    // a delivery stop, where it is passed on.
    for (const auto patience = Clock::now() + std::chrono::seconds(5);
         SignalPending(pid_, signal) && Clock::now() < patience;)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    while (held_ && SignalPending(pid_, signal)) {
        const bool delivering = stop_ == signal;
        Step(IsSignalDelivery(stop_) ? stop_ : 0);
        if (delivering)
            return;
    }
    // The thread that dequeued the signal may not yet have acted on it; it
    // has once it waits again. The held one stays held until then.
    for (const auto giveUp = Clock::now() + std::chrono::seconds(30);
         held_ && !OtherThreadBlockedIn(pid_, SYS_rt_sigtimedwait) && Clock::now() < giveUp;)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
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
