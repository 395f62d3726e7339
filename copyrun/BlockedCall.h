#pragma once

#include <cstdint>

// The thread a pass runs on, as an exit that abandons its copy sees it: a
// system call the thread is blocked in (a write to a target whose file
// system does not answer) can be broken off from another thread, so that
// the abandoned copy ends as soon as the file system answers the
// interruption, not when the write would have ended. On POSIX systems a
// signal of its own (whose handler does nothing and restarts no call) is
// sent to the thread; the call fails with EINTR. On Windows its synchronous
// I/O is cancelled.
class BlockedCallBreaker {
public:
    // For the calling thread, as long as the object lives.
    BlockedCallBreaker();
    ~BlockedCallBreaker();
    BlockedCallBreaker(const BlockedCallBreaker&) = delete;
    BlockedCallBreaker& operator=(const BlockedCallBreaker&) = delete;

    // Breaks off the call the thread is blocked in, if any; a call it makes
    // later is not affected. Called from any other thread while the object
    // lives.
    void Break() const;

private:
    std::uintptr_t thread_;
};
