#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/Utf8Path.h"
#include "support/TempDir.h"

// The names of the entries of `dir` (not below it).
inline std::set<std::string> EntryNames(const std::filesystem::path& dir)
{
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// Each entry of `dir` by name with its bytes; "<not a file>" for anything
// but a regular file (links followed).
inline std::map<std::string, std::string> FileContents(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> files;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(dir))
        files[e.path().filename().string()] = e.is_regular_file() ? ReadFile(e.path()) : "<not a file>";
    return files;
}

// The last-write time of `root` (keyed "") and of every folder below it, by
// path, links not followed: what a run that is taken back must leave as it
// was.
inline std::map<std::string, std::filesystem::file_time_type> FolderTimes(const std::filesystem::path& root)
{
    std::map<std::string, std::filesystem::file_time_type> times{{"", std::filesystem::last_write_time(root)}};
    for (const std::filesystem::directory_entry& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_directory() && !e.is_symlink())
            times[Utf8(e.path())] = std::filesystem::last_write_time(e.path());
    return times;
}
