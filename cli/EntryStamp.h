#pragma once

#include <string>

#include "cli/RunMap.h"

// Fills in what the map records of the entry `path` as it is now, links not
// followed: its identity and, for a file (row.kind), its size and last-write
// time. False when it cannot be looked up.
bool StampEntry(const std::string& path, MapRow& row);

// Whether this system's entries can be stamped so (not on Windows, for now):
// where not, no map is written, and --map is refused.
bool CanStampEntries();
