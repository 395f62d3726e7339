#pragma once

#include <string>

// The two directories of a run, each ending in one separator of the
// platform (as the run start makes them). Fixed before the worker starts;
// only read while it runs.
struct RunPaths {
    std::string SrcPath;
    std::string DstPath;
};
