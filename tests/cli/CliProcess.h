#pragma once

#include <string>
#include <vector>

#include "support/ChildProcess.h"

// Runs kalvorin-cli with `args`, feeding `input` to its standard input, and
// collects everything it writes.
ProcessResult RunCli(const std::vector<std::string>& args, const std::string& input = {});
