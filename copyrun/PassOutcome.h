#pragma once

#include <cstdint>

// What one directory pass did, counted by the pass itself: a front end takes
// its verdict from this, never from the text of the log.
struct PassOutcome {
    std::int32_t copied = 0;   // files copied whole under their new names
    std::int32_t failed = 0;   // files handed to the copy and not copied: not named, or the copy failed
    std::int32_t skipped = 0;  // entries never handed to the copy: hidden or temporary files, directories
    bool stopped = false;      // ended before the listing's end: the stop button, a signal, the exit
    bool readError = false;    // the listing failed before its end
    bool noEntry = false;      // the source gave no entry at all, so the pass refused to run

    bool operator==(const PassOutcome&) const = default;
};
