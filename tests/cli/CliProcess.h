#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs kalvorin-cli with `args`, feeding `input` to its standard input, and
// collects everything it writes.
ProcessResult RunCli(const std::vector<std::string>& args, const std::string& input = {});
