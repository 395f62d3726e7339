#pragma once

#include <atomic>
#include <cstdint>

// The run state shared by the window's thread and the worker of a pass.

// The largest length of a target name's base part, the number in front
// included. Written by the run start before the worker starts.
extern std::int32_t MaxFNameLen;

// True while a pass goes on; the stop button clears it, and the pass tests
// it before every further entry.
extern std::atomic<bool> WorkRunning;

// Files counted by the current or last pass; the progress display shows it.
extern std::atomic<std::int32_t> ProcessedCount;
