#pragma once

#include <atomic>
#include <chrono>

#include "copyrun/BlockedCall.h"

// Which pass may run, and how the program's exit ends one. Shared by the run
// start (window's thread) and the pass (worker thread).

// Claims the one pass that may be under way. False, and nothing changes,
// while an earlier claim has not been given back. A successful claim also
// lifts an earlier exit's abandonment of copies.
bool ClaimPass();

// Gives the claim back: by the pass as it ends, before the start button is
// usable again, or by the run start when the launch failed.
void ReleasePass();

// True from a claim until it is given back.
bool PassClaimed();

// Marks a pass as running on the calling thread for as long as it lives,
// so that the exit can wait for it and break off a call its abandoned copy
// is blocked in.
class RunningPass {
public:
    RunningPass();
    ~RunningPass();
    RunningPass(const RunningPass&) = delete;
    RunningPass& operator=(const RunningPass&) = delete;

private:
    BlockedCallBreaker breaker_;
};

// True once the exit has abandoned the copy in hand; the copy tests it
// between chunks.
const std::atomic<bool>& CopiesAbandoned();

// Abandons the copy in hand and every later one, until the next claim, and
// breaks off the system call a running pass is blocked in, so that the copy
// ends whatever its target does (as soon as its file system answers the
// interruption). Called again, it breaks off the call once more: a break
// that came just before the call began is lost.
void AbandonCopies();

// Asks the pass under way, or else the next one to begin, to stop before it
// reads another entry (its first one included). Unlike the stop button it
// cannot be lost to a pass that has not set its running flag yet. Lifted as
// that pass ends. Safe in a signal handler.
void RequestStop();

// True from RequestStop until the end of the pass that it stops.
bool StopRequested();

// Lifts a stop request: by the pass as it ends.
void LiftStopRequest();

// Waits at most `limit` until no pass is claimed or running. True when none
// is. While copies are abandoned, the call a pass is blocked in is broken
// off again every tenth of a second.
bool WaitForPassesToEnd(std::chrono::milliseconds limit);
