#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "conversion/NamingOptions.h"
#include "copyrun/ParseJobs.h"

// What the user asked of kalvorin-cli.
struct ShowHelp {};
struct ShowVersion {};
struct ShowSchemes {};
struct UsageError {
    std::string message;
};
struct ConvertRequest {
    std::vector<std::string> names;    // empty: read standard input
    bool fileNames = false;            // each name is a file name, named as the copy names it
    std::string maxLengthText = "50";  // with fileNames: the longest base name
    bool nullSeparated = false;        // names read and written ended by NUL, not by LF
    NamingOptions naming;
};
struct CopyRequest {
    std::string maxLengthText = "50";
    bool createTarget = false;
    bool dryRun = false;
    bool verbose = false;                     // each copy said on standard output, as cp -v says it
    bool recursive = false;                   // every folder below SOURCE copied too
    std::string mapPath;                      // --map: the map file to write; empty for none
    std::size_t jobs = JobsSuitingTheTarget;  // --jobs: the most files in flight
    std::string source;
    std::string target;
    NamingOptions naming;
};

struct RenameRequest {
    std::string maxLengthText = "50";
    bool recursive = false;  // folders' contents too, each folder after its contents
    bool dryRun = false;
    bool verbose = false;  // each rename said on standard output, as mv -v says it
    std::string mapPath;   // --map: the map file to write; empty for none
    std::string folder;
    NamingOptions naming;
};
struct UndoRequest {
    bool dryRun = false;
    std::string mapPath;
};

using Request = std::variant<ShowHelp, ShowVersion, ShowSchemes, UsageError, ConvertRequest, CopyRequest, RenameRequest,
                             UndoRequest>;

// Reads the arguments after the program's name. `copy` takes its options
// anywhere before "--"; `convert` takes them before its first name, so that
// every later argument is a name, "--" and names beginning with "-" included.
Request ParseCommandLine(const std::vector<std::string>& args);

extern const char* const UsageText;

// What --list-schemes prints: each scheme's name, description and source.
std::string SchemeList();
