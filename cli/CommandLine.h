#pragma once

#include <string>
#include <variant>
#include <vector>

// What the user asked of kalvorin-cli.
struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
    std::string message;
};
struct ConvertRequest {
    std::vector<std::string> names;  // empty: read standard input
};
struct CopyRequest {
    std::string maxLengthText = "50";
    bool createTarget = false;
    bool dryRun = false;
    std::string source;
    std::string target;
};

using Request = std::variant<ShowHelp, ShowVersion, UsageError, ConvertRequest, CopyRequest>;

Request ParseCommandLine(const std::vector<std::string>& args);

extern const char* const UsageText;
