#pragma once

#include <cstdint>
#include <string>
#include <system_error>

#include "cli/RunMap.h"

// The ties of the map and of undo to the system: what the map records of an
// entry, and what undo does with it.

// Fills in what the map records of the entry `path` as it is now, links not
// followed: its identity and, for a file (row.kind), its size and last-write
// time (seconds and nanoseconds since 1970, on every system). The system's
// reason when it cannot be looked up ("no such file" when it is gone).
std::error_code StampEntry(const std::string& path, MapRow& row);

// Sets the last-write time of `path` (a folder) and leaves its access
// time; false when it cannot.
bool SetLastWriteTime(const std::string& path, std::int64_t seconds, std::uint32_t nanoseconds);

// Removes the entry `path` itself, a link never followed: a file (or a
// link), or, when `folder`, an empty folder. The system's reason when it
// cannot ("directory not empty" for a folder that holds anything).
std::error_code RemoveEntry(const std::string& path, bool folder);
