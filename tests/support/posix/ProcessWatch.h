#pragma once

// Watching a child process from outside through /proc: whether it has
// ended, which signals wait for it, how far it has read a file.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <thread>

// The one-letter state of the process ('R', 'S', 'T', 'Z', ...); 0 when it is gone.
inline char ProcessState(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

// True once the process has ended (or is gone): it no longer holds files.
inline bool Ended(pid_t pid)
{
    const char state = ProcessState(pid);
    return state == 0 || state == 'Z';
}

// True while `signal` waits to be delivered to the process.
inline bool SignalPending(pid_t pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("ShdPnd:") || line.starts_with("SigPnd:")) {
            const std::uint64_t mask = std::stoull(line.substr(line.find(':') + 1), nullptr, 16);
            if (mask & (std::uint64_t{1} << (signal - 1)))
                return true;
        }
    }
    return false;
}

// True while a thread of the process other than its main one is blocked in
// system call `call`: /proc names a sleeping thread's call by its number
// ("running" while the thread runs).
inline bool OtherThreadBlockedIn(pid_t pid, long call)
{
    namespace fs = std::filesystem;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const fs::directory_entry& task : fs::directory_iterator(tasks, ec)) {
        if (task.path().filename() == std::to_string(pid))
            continue;
        std::ifstream syscall(task.path() / "syscall");
        long number = -1;
        if (syscall >> number && number == call)
            return true;
    }
    return false;
}

// How far the process has read `file`, from the position of a descriptor it
// holds on it; 0 when it holds none.
inline std::uintmax_t ReadPosition(pid_t pid, const std::filesystem::path& file)
{
    namespace fs = std::filesystem;
    const fs::path proc = "/proc/" + std::to_string(pid);
    std::error_code ec;
    for (const fs::directory_entry& fd : fs::directory_iterator(proc / "fd", ec)) {
        if (fs::read_symlink(fd.path(), ec) != file)
            continue;
        std::ifstream info(proc / "fdinfo" / fd.path().filename());
        for (std::string key; info >> key;) {
            std::uintmax_t value = 0;
            info >> value;
            if (key == "pos:")
                return value;
        }
    }
    return 0;
}

// Waits until `done` holds, or the process has ended; gives `done`'s last answer.
template <class Done>
bool WaitFor(pid_t pid, Done done)
{
    while (!done()) {
        if (Ended(pid))
            return done();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}
