#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/JobsUnderTest.h"
#include "support/PassLines.h"

// kalvorin-cli copy as a process, with whatever options the fault needs and
// the files in flight the tests run with.
inline ProcessResult RunCopy(const std::vector<std::string>& args, const ProcessOptions& options = {})
{
    std::vector<std::string> all{"copy"};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(KALVORIN_CLI, WithJobsUnderTest(all), options);
}

// The lines of a whole pass between its header and its closing line, without
// the lines for "." and "..". Fails the test when the run did not end by
// itself with its header first and its closing line last.
inline std::vector<std::string> PassBody(const ProcessResult& r, const std::string& src, const std::string& dst)
{
    EXPECT_FALSE(r.timedOut) << "kalvorin-cli hung";
    EXPECT_LT(r.status, 128) << "kalvorin-cli died of signal " << r.status - 128;
    const std::vector<std::string> lines = OutputLines(r.out);
    const std::vector<std::string> header = RunHeader(src, dst);
    if (lines.size() < header.size() + 1 || !std::equal(header.begin(), header.end(), lines.begin()) ||
        lines.back() != ClosingLine) {
        ADD_FAILURE() << "no whole pass in:\n" << r.out << r.err;
        return {};
    }
    std::vector<std::string> body;
    for (auto it = lines.begin() + static_cast<long>(header.size()); it != lines.end() - 1; ++it)
        if (*it != DirectoryLine(".") && *it != DirectoryLine(".."))
            body.push_back(*it);
    return body;
}
