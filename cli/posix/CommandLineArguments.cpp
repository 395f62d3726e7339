#include "cli/CommandLineArguments.h"

// The arguments are the bytes the system gave, UTF-8 as the names are.
std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}
