#pragma once

#include <cstdint>

// The identity of a file on disk: its volume and its number there (device
// and inode on POSIX, volume serial and file index on Windows). Two 64-bit
// numbers, since neither system's own types fit the other.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const FileId&) const = default;
};
