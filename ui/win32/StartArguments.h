#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "conversion/NamingOptions.h"

class TForm1;

// Reads `kalvorin.exe [NAMING...] [--jobs N] [SOURCE [TARGET]]` from the process's own
// command line, which Windows gives as UTF-16 text. --help or -h shows the
// usage in a box and gives nothing, with `status` 0; a command line that
// cannot be used is told in the same box and gives nothing, with `status`
// ExitStatus::Usage. Otherwise: the folders given, none to two, in UTF-8,
// and in `naming` the naming options given (TakeNamingArguments), in `jobs`
// the files in flight (TakeJobsArgument).
std::optional<std::vector<std::string>> ReadStartArguments(int& status, NamingOptions& naming, std::size_t& jobs);

// Fills the source box with the first folder and the target box with the
// second; a box without one keeps its text. A file given for a folder (one
// dropped on the program's icon) stands for the folder that holds it.
void FillDirectoryBoxes(TForm1& window, const std::vector<std::string>& folders);
