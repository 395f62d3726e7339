#pragma once

#include <string>
#include <vector>

#include "copyrun/RunTexts.h"

// The log lines of a directory pass, as the tests expect them: the texts of
// copyrun/RunTexts.h, put together as a run writes them.

// What the run start writes before a pass over `src` into `dst` (both as
// the header shows them, with their trailing "/").
inline std::vector<std::string> RunHeader(const std::string& src, const std::string& dst)
{
    std::vector<std::string> lines{PreparingLine};
    for (std::string& line : RunHeaderBlock(src, dst))
        lines.push_back(std::move(line));
    return lines;
}
