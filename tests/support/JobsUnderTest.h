#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

// The files in flight the tests run their passes with: KALVORIN_TEST_JOBS
// when set (CTest runs some programs a second time with it, so that every
// case of theirs holds with files in flight too), else one at a time.
inline std::size_t JobsUnderTest()
{
    const char* const jobs = std::getenv("KALVORIN_TEST_JOBS");
    return jobs && *jobs ? static_cast<std::size_t>(std::strtoul(jobs, nullptr, 10)) : 1;
}

// kalvorin-cli's arguments `args` (a command first) with --jobs added for
// copy, always: unless told, a run onto a share would keep files in flight.
inline std::vector<std::string> WithJobsUnderTest(std::vector<std::string> args)
{
    if (!args.empty() && args.front() == "copy")
        args.insert(args.begin() + 1, {"--jobs", std::to_string(JobsUnderTest())});
    return args;
}
