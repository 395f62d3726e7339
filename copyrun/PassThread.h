#pragma once

#include <chrono>
#include <functional>

// The thread a pass runs on: the run start starts it and keeps it, and only
// the program's exit waits for it. One at a time, on the window's thread.

// Starts `pass` at once on a new thread; false when none could be created.
// Called only once the pass launched before has given back its claim
// (ClaimPass), so its thread is at its end and is joined first.
bool LaunchPassThread(std::function<void()> pass);

// Waits at most `limit` for the pass under way, if any, to end, and joins its
// thread. True when none is left.
bool WaitForPassThread(std::chrono::milliseconds limit);

// As the program exits: asks a running pass to stop, abandons the copy in
// hand (no file appears under its name), and waits at most `limit` for the
// pass and its thread to end. True when none is left; false when the limit
// ran out, and the process must then end without joining it (std::_Exit).
bool EndPassForExit(std::chrono::milliseconds limit);
