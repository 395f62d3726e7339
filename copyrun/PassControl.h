#pragma once

#include <atomic>
#include <chrono>

#include "copyrun/BlockedCall.h"

// The life cycle of a pass, and everything that stops one, in one place.
// Shared by the run start and the window (the window's thread), the stop
// signals, and the pass (the worker's thread).
//
// 1. The run start claims the pass (ClaimPass); one claim at a time. A
//    launch that fails gives it back at once (ReleasePass).
// 2. The pass marks itself running on its thread (RunningPass) and sets
//    WorkRunning; it reads a further entry only while WorkRunning holds, no
//    stop is requested and copies are not abandoned.
// 3. A stop lets the file in hand finish: the stop button clears
//    WorkRunning; a stop signal calls RequestStop, which a pass that has not
//    begun yet meets too.
// 4. A second stop (a second signal, the program's exit) abandons the files
//    in hand (AbandonCopies): each copy ends between chunks or as its
//    blocked call is broken off, on the pass's thread and on every worker
//    writing its files in flight, and no file appears under its name.
// 5. As the pass ends, before the start button is usable again, it lifts
//    the stop request and gives the claim back (RunningPass::End); its
//    thread then ends (~RunningPass). The exit waits for both
//    (WaitForPassesToEnd).

// True while a pass goes on; the stop button clears it, and the pass tests
// it before every further entry.
extern std::atomic<bool> WorkRunning;

// Claims the one pass that may be under way. False, and nothing changes,
// while an earlier claim has not been given back. A successful claim also
// lifts an earlier exit's abandonment of copies.
bool ClaimPass();

// Gives the claim back when the launch of its pass failed.
void ReleasePass();

// True from a claim until it is given back.
bool PassClaimed();

// Marks the calling thread as one of a running pass's threads (its own, or
// a worker writing its files in flight) for as long as it lives, so that
// the exit can wait for it and break off a call its abandoned copy is
// blocked in.
class RunningPassThread {
public:
    RunningPassThread();
    ~RunningPassThread();
    RunningPassThread(const RunningPassThread&) = delete;
    RunningPassThread& operator=(const RunningPassThread&) = delete;

private:
    BlockedCallBreaker breaker_;
};

// Marks a pass as running on the calling thread for as long as it lives.
class RunningPass {
public:
    // As the pass ends, once: lifts the stop request and gives the claim
    // back.
    void End();

private:
    RunningPassThread thread_;
};

// True once the exit has abandoned the copy in hand; the copy tests it
// between chunks.
const std::atomic<bool>& CopiesAbandoned();

// Stops the pass as the stop button does, abandons the copy in hand and
// every later one, until the next claim, and breaks off the system call a
// running pass is blocked in, so that the copy ends whatever its target does
// (as soon as its file system answers the interruption). Called again, it
// breaks off the call once more: a break that came just before the call
// began is lost.
void AbandonCopies();

// Asks the pass under way, or else the next one to begin, to stop before it
// reads another entry (its first one included), and clears WorkRunning as
// the stop button does. Unlike the stop button it cannot be lost to a pass
// that has not set its running flag yet. Lifted as that pass ends. Safe in a
// signal handler.
void RequestStop();

// True from RequestStop until the end of the pass that it stops.
bool StopRequested();

// Waits at most `limit` until no pass is claimed or running. True when none
// is. While copies are abandoned, the call a pass is blocked in is broken
// off again every tenth of a second.
bool WaitForPassesToEnd(std::chrono::milliseconds limit);
