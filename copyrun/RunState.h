#pragma once

#include <atomic>
#include <cstdint>

// The run state the window reads: the name length the run start sets, and
// the count of files the progress display shows. What stops a pass is in
// PassControl.h.

// The largest length of a target name's base part, the number in front
// included. Written by the run start before the worker starts.
extern std::int32_t MaxFNameLen;

// Files counted by the current or last pass; the progress display shows it.
extern std::atomic<std::int32_t> ProcessedCount;
