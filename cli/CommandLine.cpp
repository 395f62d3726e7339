#include "cli/CommandLine.h"

const char* const UsageText =
    "Usage:\n"
    "  kalvorin-cli convert [--] [NAME...]\n"
    "      Print the web-safe form of each NAME, one per line; with no NAME,\n"
    "      convert each line of standard input.\n"
    "  kalvorin-cli copy [--max-length N] [--create-target] [--dry-run] [--] SOURCE TARGET\n"
    "      Copy every file at the top level of SOURCE into TARGET under its\n"
    "      web-safe name, never overwriting anything; the log goes to standard\n"
    "      output.\n"
    "        --max-length N   longest base name, the number in front included (default 50)\n"
    "        --create-target  create TARGET (one level) when it does not exist\n"
    "        --dry-run        write nothing; report the name each file would get\n"
    "  kalvorin-cli --help | --version\n"
    "\n"
    "Exit status: 0 done without errors; 1 done with errors logged; 2 the run was\n"
    "refused before it began; 64 usage error.\n";

namespace {

Request ParseConvert(const std::vector<std::string>& args)
{
    ConvertRequest request;
    auto it = args.begin() + 1;
    if (it != args.end() && *it == "--help")
        return ShowHelp{};
    if (it != args.end() && *it == "--")
        ++it;
    request.names.assign(it, args.end());
    return request;
}

Request ParseCopy(const std::vector<std::string>& args)
{
    CopyRequest request;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            return ShowHelp{};
        } else if (arg == "--create-target") {
            request.createTarget = true;
        } else if (arg == "--dry-run") {
            request.dryRun = true;
        } else if (arg == "--max-length") {
            if (++i == args.size())
                return UsageError{"--max-length needs a value"};
            request.maxLengthText = args[i];
        } else if (arg.starts_with("--max-length=")) {
            request.maxLengthText = arg.substr(std::string_view("--max-length=").size());
        } else {
            return UsageError{"unknown option " + arg};
        }
    }
    if (operands.size() != 2)
        return UsageError{"copy needs a SOURCE and a TARGET"};
    request.source = operands[0];
    request.target = operands[1];
    return request;
}

}  // namespace

Request ParseCommandLine(const std::vector<std::string>& args)
{
    if (args.empty())
        return UsageError{"no command given"};
    const std::string& command = args[0];
    if (command == "--help" || command == "-h")
        return ShowHelp{};
    if (command == "--version")
        return ShowVersion{};
    if (command == "convert")
        return ParseConvert(args);
    if (command == "copy")
        return ParseCopy(args);
    return UsageError{"unknown command " + command};
}
