/*
 * Hands the input over in ProcessOptions and starts KALVORIN_CLI through RunProgram.
 */
#include "cli/CliProcess.h"

ProcessResult RunCli(const std::vector<std::string>& args, const std::string& input)
{
    ProcessOptions options;
    options.input = input;
    return RunProgram(KALVORIN_CLI, args, options);
}
