#pragma once

#include <string>
#include <vector>

// The program's arguments after its name, as UTF-8 text.
std::vector<std::string> CommandLineArguments(int argc, char** argv);
