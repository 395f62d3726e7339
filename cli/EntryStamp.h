#pragma once

#include <cstdint>
#include <string>

#include "cli/RunMap.h"

// Fills in what the map records of the entry `path` as it is now, links not
// followed: its identity and, for a file (row.kind), its size and last-write
// time. False when it cannot be looked up.
bool StampEntry(const std::string& path, MapRow& row);

// Sets the last-write time of `path` (a folder) and leaves its access
// time; false when it cannot.
bool SetLastWriteTime(const std::string& path, std::int64_t seconds, std::uint32_t nanoseconds);

// Whether this system's entries can be stamped so (not on Windows, for now):
// where not, no map is written, and --map is refused.
bool CanStampEntries();
