#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/PassLines.h"

// A copy run that a stop ended: standard output stays the window's log, the
// run header, the lines of the entries handled (here only "." and ".." can
// be among them), the closing line. `src` and `dst` as the header shows them.
inline void ExpectOnlyTheWindowsLog(const ProcessResult& r, const std::string& src, const std::string& dst)
{
    const std::vector<std::string> lines = OutputLines(r.out);
    const std::vector<std::string> header = RunHeader(src, dst);
    ASSERT_GT(lines.size(), header.size()) << r.out;
    EXPECT_EQ(std::vector(lines.begin(), lines.begin() + static_cast<long>(header.size())), header);
    EXPECT_EQ(lines.back(), ClosingLine);
    for (auto it = lines.begin() + static_cast<long>(header.size()); it != lines.end() - 1; ++it)
        EXPECT_TRUE(*it == DirectoryLine(".") || *it == DirectoryLine("..")) << *it;
}
