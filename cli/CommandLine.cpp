#include "cli/CommandLine.h"

#include <algorithm>

#include <CLI/CLI.hpp>

const char* const UsageText =
    "Usage:\n"
    "  kalvorin-cli convert [--file-names [-l N]] [--] [NAME...]\n"
    "      Print the web-safe form of each NAME, one per line; with no NAME,\n"
    "      convert each line of standard input.\n"
    "        --file-names        take each NAME as a file name and print the name\n"
    "                            copy would give it (base and extension apart)\n"
    "        -l, --max-length N  with --file-names: longest base name (default 50)\n"
    "  kalvorin-cli copy [-l N] [--create-target] [-n] [--] SOURCE TARGET\n"
    "      Copy every file at the top level of SOURCE into TARGET under its\n"
    "      web-safe name, never overwriting anything; the log goes to standard\n"
    "      output.\n"
    "        -l, --max-length N  longest base name, the number in front included (default 50)\n"
    "        --create-target     create TARGET (one level) when it does not exist\n"
    "        -n, --dry-run       write nothing; report the name each file would get\n"
    "  kalvorin-cli -h | --help | --version\n"
    "\n"
    "Exit status: 0 every file meant for copying was copied; 1 a file was not\n"
    "copied, the source could not be read to its end, a name was empty, or a\n"
    "standard stream failed; 2 refused before it began; 64 usage error; 130 or\n"
    "143 stopped by SIGINT or SIGTERM.\n";

Request ParseCommandLine(const std::vector<std::string>& args)
{
    CLI::App app("kalvorin-cli");
    app.set_help_flag("-h,--help");  // subcommands take it over
    // "/data" is a path, on Windows too, not a Windows-style option.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "");
    app.require_subcommand(0, 1);  // none is refused below, after --help and --version

    ConvertRequest convertRequest;
    CLI::App* convert = app.add_subcommand("convert");
    convert->positionals_at_end();
    CLI::Option* fileNames = convert->add_flag("--file-names", convertRequest.fileNames);
    convert->add_option("-l,--max-length", convertRequest.maxLengthText)->needs(fileNames);
    convert->add_option("NAME", convertRequest.names);

    CopyRequest copyRequest;
    CLI::App* copy = app.add_subcommand("copy");
    copy->add_option("-l,--max-length", copyRequest.maxLengthText);
    copy->add_flag("--create-target", copyRequest.createTarget);
    copy->add_flag("-n,--dry-run", copyRequest.dryRun);
    copy->add_option("SOURCE", copyRequest.source)->required();
    copy->add_option("TARGET", copyRequest.target)->required();

    std::vector<std::string> reversed(args.rbegin(), args.rend());  // as CLI11 takes them
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return ShowHelp{};
    } catch (const CLI::CallForVersion&) {
        return ShowVersion{};
    } catch (const CLI::ParseError& e) {
        return UsageError{e.what()};
    }
    if (convert->parsed())
        return convertRequest;
    if (copy->parsed())
        return copyRequest;
    return UsageError{"no command given"};
}
