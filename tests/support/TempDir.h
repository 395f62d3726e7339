#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // path() in UTF-8 with one trailing separator of the system's ("/" or
    // "\"), as the run keeps its directories.
    std::string slashed() const;
    // The entry `name` (UTF-8, or any bytes on POSIX) in the directory.
    std::filesystem::path operator/(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// Creates (or replaces) a file with the given bytes.
void WriteFile(const std::filesystem::path& file, const std::string& bytes);
// The whole content of a file; fails the test when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

// One entry of a directory as the tests compare it.
struct EntrySnapshot {
    std::string kind;     // "file", "dir", "link", "fifo", "other"
    std::string content;  // a file's bytes (past 1 MiB, their length and digest), a link's target
    mode_t mode = 0;
    bool operator==(const EntrySnapshot&) const = default;
};

// Every entry below `root`, by relative path, links not followed.
std::map<std::string, EntrySnapshot> SnapshotTree(const std::filesystem::path& root);
