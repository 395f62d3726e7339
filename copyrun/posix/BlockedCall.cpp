#include "copyrun/BlockedCall.h"

#include <csignal>
#include <cstring>
#include <mutex>
#include <pthread.h>

namespace {

extern "C" void TakeBreak(int) {}

// The signal that breaks a call off: one no other part of the program uses,
// handled without SA_RESTART, so that the call fails with EINTR instead of
// being made again.
int BreakSignal()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_handler = TakeBreak;
        sigemptyset(&action.sa_mask);
        sigaction(SIGRTMIN, &action, nullptr);
    });
    return SIGRTMIN;
}

}  // namespace

static_assert(sizeof(pthread_t) <= sizeof(std::uintptr_t), "a thread fits the breaker");

BlockedCallBreaker::BlockedCallBreaker()
    : thread_(0)
{
    BreakSignal();
    const pthread_t self = pthread_self();
    std::memcpy(&thread_, &self, sizeof self);
}

BlockedCallBreaker::~BlockedCallBreaker() = default;

void BlockedCallBreaker::Break() const
{
    pthread_t thread;
    std::memcpy(&thread, &thread_, sizeof thread);
    pthread_kill(thread, BreakSignal());
}
