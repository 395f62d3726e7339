#pragma once

#include <string>

// The two directories of a run, each ending in one separator of the
// platform (as the run start makes them). Fixed before the worker starts;
// only read while it runs.
struct RunPaths {
    std::string SrcPath;
    std::string DstPath;
};

// The path with one `separator` appended, unless it is empty or already ends
// in one. Where the separator is "\\", each "/" becomes one too, as Windows
// reads it, so that the path is shown in Windows' own form. The separator
// is the run's file system's (FileSystem::Separator).
std::string WithTrailingBackslash(std::string path, char separator);
