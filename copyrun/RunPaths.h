#pragma once

#include <string>

// The two directories of a run, each ending in one "/" (as the run start
// makes them). Fixed before the worker starts; only read while it runs.
struct RunPaths {
    std::string SrcPath;
    std::string DstPath;
};

// The path with one "/" appended, unless it is empty or already ends in "/".
std::string WithTrailingBackslash(std::string path);
