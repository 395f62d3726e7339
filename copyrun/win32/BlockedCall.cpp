/*
 * Holds a real handle to the constructing thread, so that another thread can cancel the
 * synchronous I/O it is blocked in.
 */
#include "copyrun/BlockedCall.h"

#include <windows.h>

BlockedCallBreaker::BlockedCallBreaker()
    : thread_(reinterpret_cast<std::uintptr_t>(OpenThread(THREAD_TERMINATE, FALSE, GetCurrentThreadId())))
{
}

BlockedCallBreaker::~BlockedCallBreaker()
{
    if (thread_)
        CloseHandle(reinterpret_cast<HANDLE>(thread_));
}

void BlockedCallBreaker::Break() const
{
    if (thread_)
        CancelSynchronousIo(reinterpret_cast<HANDLE>(thread_));
}
