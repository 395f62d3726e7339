/*
 * Turns the arguments into exactly one Request and leaves carrying it out, and printing, to the
 * caller. ParseCommandLine describes the commands to CLI11, which fills one request per command
 * while it parses; the request of the command that was used is then returned. CLI11 is told to
 * tolerate unknown arguments, so that Leftover and MissingValue can word those errors as GNU tools
 * do. Values that need checking stay text during the parse: naming and jobs are checked
 * afterwards, while the longest name is handed on as typed. Every refusal comes back as a
 * UsageError.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <optional>

#include <CLI/CLI.hpp>

#include "copyrun/ParseJobs.h"

// Written by hand, since ParseCommandLine catches CLI11's call for help and returns ShowHelp
// instead of using the generated text. An option or default changed below, or in the requests'
// initial values, has to be changed here too.
const char* const UsageText =
    "Usage:\n"
    "  kalvorin-cli convert [--file-names [-l N]] [-0] [NAMING...] [--] [NAME...]\n"
    "      Print the web-safe form of each NAME, one per line; with no NAME,\n"
    "      convert each line of standard input.\n"
    "        --file-names        take each NAME as a file name and print the name\n"
    "                            copy would give it (base and extension apart)\n"
    "        -l, --max-length N  with --file-names: longest base name (default 50)\n"
    "        -0, --null          names read and printed end with NUL, not a line\n"
    "                            break (for find -print0 and xargs -0)\n"
    "  kalvorin-cli copy [-r] [-l N] [--create-target] [-n] [-v] [--map FILE] [-j N]\n"
    "                    [NAMING...] [--] SOURCE TARGET\n"
    "      Copy every file at the top level of SOURCE into TARGET under its\n"
    "      web-safe name, never overwriting anything; the log goes to standard\n"
    "      output.\n"
    "        -r, --recursive     copy every folder below SOURCE too, each as a new\n"
    "                            folder under its web-safe name\n"
    "        --map FILE          write a new FILE naming every file and folder made,\n"
    "                            for kalvorin-cli undo\n"
    "        -l, --max-length N  longest base name, the number in front included (default 50)\n"
    "        --create-target     create TARGET (one level) when it does not exist\n"
    "        -j, --jobs N        write up to N files at once (1 to 64; default 8 onto\n"
    "                            a network share or FUSE, else 1); names and log\n"
    "                            are those of one at a time\n"
    "        -n, --dry-run       write nothing; report the name each file would get\n"
    "        -v, --verbose       after the log's lines for each file copied, print\n"
    "                            'SOURCE/NAME' -> 'TARGET/NEW' as cp -v does\n"
    "  kalvorin-cli rename [-r] [-l N] [-n] [-v] [--map FILE] [NAMING...] [--] DIR\n"
    "      Rename every entry of DIR in place to the name copy would give it,\n"
    "      never replacing anything; a name already in that form stays.\n"
    "        -r, --recursive     folders too: each folder's contents, then the folder\n"
    "        -n, --dry-run       rename nothing; print each rename it would make\n"
    "        -v, --verbose       print each rename as mv -v does\n"
    "        --map FILE          write a new FILE naming every rename, for undo\n"
    "  kalvorin-cli undo [-n] [--] MAP\n"
    "      Take back what copy --map wrote in MAP, newest first: each file and\n"
    "      folder still as the run left it is removed (a folder once empty);\n"
    "      anything changed since is kept and named on standard error.\n"
    "        -n, --dry-run       remove nothing; name what would be removed\n"
    "  kalvorin-cli --list-schemes\n"
    "      List the transliteration schemes, each with its source.\n"
    "  kalvorin-cli -h | --help | --version\n"
    "\n"
    "NAMING options, for convert and copy (the defaults are Kalvorin's own table):\n"
    "        --scheme NAME       transliterate by scheme NAME (see --list-schemes);\n"
    "                            every scheme but kalvorin writes accented Latin\n"
    "                            letters as their base letters\n"
    "        --separator C       write C (_ or -) for every character the scheme\n"
    "                            does not keep (default _)\n"
    "        --squeeze           merge runs of _ and - into one, none at either end\n"
    "\n"
    "Exit status: 0 every file meant for copying was copied; 1 a file was not\n"
    "copied, the source could not be read to its end, a name was empty, or a\n"
    "standard stream failed; 2 refused before it began; 64 usage error; 130 or\n"
    "143 stopped by SIGINT or SIGTERM.\n";

namespace {

// The naming options as typed. CLI11 overwrites a field only when its option is given, so the
// defaults pass through the same check in WithNaming as the user's own values.
struct NamingTexts {
    std::string scheme = "kalvorin";
    std::string separator = "_";
    bool squeeze = false;
};

void AddNamingOptions(CLI::App& command, NamingTexts& texts)
{
    // CLI11 keeps references to these fields and writes them while parsing, so `texts` must
    // outlive the parse.
    command.add_option("--scheme", texts.scheme);
    command.add_option("--separator", texts.separator);
    command.add_flag("--squeeze", texts.squeeze);
}

// The options copy and rename share.
template <typename RunRequest>
void AddRunOptions(CLI::App& command, RunRequest& request)
{
    // Bound by reference like the naming texts, and kept as text: neither a malformed number nor
    // its range is noticed here.
    command.add_option("-l,--max-length", request.maxLengthText);
    command.add_flag("-n,--dry-run", request.dryRun);
    command.add_flag("-v,--verbose", request.verbose);
    command.add_flag("-r,--recursive", request.recursive);
    command.add_option("--map", request.mapPath);
}

// `request` with the naming `texts` give; a usage error naming the value
// refused when one is not allowed.
template <typename CommandRequest>
Request WithNaming(CommandRequest request, const NamingTexts& texts)
{
    std::string error;
    const std::optional<NamingOptions> naming = NamingOptionsFrom(texts.scheme, texts.separator, texts.squeeze, error);
    // An empty result means a text was refused, and `error` then holds the message for the user.
    if (!naming)
        return UsageError{error};
    request.naming = *naming;
    return request;
}

// The first argument CLI11 left over, as GNU tools report it: an option
// nobody knows, or else an operand nobody takes (one too many for a
// `command` given; --version and --list-schemes take none); none when all
// were taken.
std::optional<std::string> Leftover(const CLI::App& app, bool command, bool version)
{
    std::vector<std::string> rest = app.remaining(true);
    // Left in, "--" would pass the option test below and be reported as an unrecognized option.
    std::erase(rest, "--");  // the end of the options, which CLI11 keeps
    // Options are looked for among all left-overs before any operand is blamed: "copy A B C -x"
    // complains of 'x', not of C. A lone "-" is too short to count as an option and is treated as
    // an operand.
    const auto option = std::find_if(rest.begin(), rest.end(),
                                     [](const std::string& arg) { return arg.size() > 1 && arg.starts_with('-'); });
    if (option != rest.end()) {
        if (option->starts_with("--"))
            return "unrecognized option '" + *option + "'";
        // Only the first letter of a group is named: "-xy" gives 'x'.
        return "invalid option -- '" + option->substr(1, 1) + "'";
    }
    if (rest.empty())
        return std::nullopt;
    if (command || version)
        return "extra operand '" + rest.front() + "'";
    return "unknown command '" + rest.front() + "'";
}

// An option that takes a value given with none after it, as GNU tools say
// it for the spelling used: "-l" or "-j" (alone or ending a group of flags), or a
// long option ("--max-length", "--scheme", "--separator", "--map", "--jobs").
std::string MissingValue(const std::vector<std::string>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option lacks its value when it ends the arguments or when another option follows. A
        // lone "-" counts as a value.
        const bool last = i + 1 == args.size() || (args[i + 1].size() > 1 && args[i + 1].starts_with('-'));
        if ((arg == "--max-length" || arg == "--scheme" || arg == "--separator" || arg == "--map" || arg == "--jobs") &&
            last)
            return "option '" + arg + "' requires an argument";
        // Covers "-j" and a group such as "-vj", where the value would have to come in the next
        // argument.
        if (arg.size() > 1 && arg.starts_with('-') && !arg.starts_with("--") && arg.ends_with('j') && last)
            return "option requires an argument -- 'j'";
        // Stops at the first option found without a value, so a later one is not blamed instead;
        // the return below words it for 'l'.
        if (arg.size() > 1 && arg.starts_with('-') && !arg.starts_with("--") && arg.ends_with('l') && last)
            break;
    }
    return "option requires an argument -- 'l'";
}

}  // namespace

Request ParseCommandLine(const std::vector<std::string>& args)
{
    CLI::App app("kalvorin-cli");
    app.set_help_flag("-h,--help");  // subcommands take it over
    // "/data" is a path, on Windows too, not a Windows-style option.
    app.allow_windows_style_options(false);
    bool version = false;
    app.add_flag("--version", version);
    bool schemes = false;
    app.add_flag("--list-schemes", schemes);
    app.require_subcommand(0, 1);  // none is refused below, after --help and --version
    // Subcommands copy this setting from `app` when they are added, so it has to be set before the
    // first add_subcommand, as do the help flag and the Windows style above.
    app.allow_extras();            // left-overs are named below, as GNU tools name them

    ConvertRequest convertRequest;
    CLI::App* convert = app.add_subcommand("convert");
    // From the first name on, everything is a name: "convert a --squeeze" converts both "a" and
    // "--squeeze".
    convert->positionals_at_end();
    CLI::Option* fileNames = convert->add_flag("--file-names", convertRequest.fileNames);
    // Without --file-names, CLI11 refuses this option with an error of its own, which reaches the
    // user through e.what() below.
    convert->add_option("-l,--max-length", convertRequest.maxLengthText)->needs(fileNames);
    convert->add_flag("-0,--null", convertRequest.nullSeparated);
    NamingTexts convertNaming;
    AddNamingOptions(*convert, convertNaming);
    convert->add_option("NAME", convertRequest.names);

    CopyRequest copyRequest;
    CLI::App* copy = app.add_subcommand("copy");
    AddRunOptions(*copy, copyRequest);
    copy->add_flag("--create-target", copyRequest.createTarget);
    // Optional, so that no --jobs at all can be told from any text given with it.
    std::optional<std::string> jobsText;
    copy->add_option("-j,--jobs", jobsText);
    NamingTexts copyNaming;
    AddNamingOptions(*copy, copyNaming);
    // Operands are filled in the order they are added, so SOURCE must come before TARGET.
    copy->add_option("SOURCE", copyRequest.source)->required();
    copy->add_option("TARGET", copyRequest.target)->required();

    RenameRequest renameRequest;
    CLI::App* rename = app.add_subcommand("rename");
    AddRunOptions(*rename, renameRequest);
    NamingTexts renameNaming;
    AddNamingOptions(*rename, renameNaming);
    rename->add_option("DIR", renameRequest.folder)->required();

    UndoRequest undoRequest;
    CLI::App* undo = app.add_subcommand("undo");
    undo->add_flag("-n,--dry-run", undoRequest.dryRun);
    undo->add_option("MAP", undoRequest.mapPath)->required();

    // --version or --list-schemes with anything else, --help included, is a
    // usage error.
    const auto onlyFlagWithMore = [&args, &version] {
        const char* const flag = version ? "--version" : "--list-schemes";
        // Needs at least two arguments. It names the one that is not the flag: "--version copy"
        // gives 'copy', and "--list-schemes --version" gives '--list-schemes', because --version
        // wins when both are set.
        return UsageError{"extra operand '" + (args[0] == flag ? args[1] : args[0]) + "'"};
    };
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // as CLI11 takes them
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler must stay ahead of the general one
        // or help would be reported as a usage error.
        if (version || schemes)
            return onlyFlagWithMore();
        return ShowHelp{};
    } catch (const CLI::ParseError& e) {
        // An unknown option is named before what it made go missing.
        if (const std::optional<std::string> leftover =
                Leftover(app, copy->parsed() || undo->parsed() || rename->parsed(), version || schemes))
            return UsageError{*leftover};
        // Thrown for an option without its value. The spelling is found again in the original
        // `args`, where "-l" and "--max-length" are still distinct.
        if (dynamic_cast<const CLI::ArgumentMismatch*>(&e))
            return UsageError{MissingValue(args)};
        // Each of these commands takes a single operand, so there is no earlier one to mention.
        if (dynamic_cast<const CLI::RequiredError*>(&e) && (undo->parsed() || rename->parsed()))
            return UsageError{"missing operand"};
        if (dynamic_cast<const CLI::RequiredError*>(&e) && copy->parsed()) {
            // SOURCE takes the first operand: "copy" alone is a missing operand, while "copy
            // photos" lacks its TARGET after 'photos'.
            if (copyRequest.source.empty())
                return UsageError{"missing operand"};
            return UsageError{"missing TARGET operand after '" + copyRequest.source + "'"};
        }
        return UsageError{e.what()};
    }
    // A parse that succeeds can still leave arguments over, since extras are allowed: "copy A B C"
    // ends here with "extra operand 'C'", and an unknown first word with "unknown command".
    if (const std::optional<std::string> leftover =
            Leftover(app, copy->parsed() || undo->parsed() || rename->parsed(), version || schemes))
        return UsageError{*leftover};
    if (version || schemes) {
        if (args.size() > 1)
            return onlyFlagWithMore();
        if (version)
            return ShowVersion{};
        return ShowSchemes{};
    }
    if (convert->parsed())
        return WithNaming(convertRequest, convertNaming);
    if (copy->parsed()) {
        std::string error;
        // Without --jobs the constant fills the optional, so an empty one can only come from a
        // text ParseJobs refused. As this precedes WithNaming, a bad jobs value is reported before
        // a bad naming value.
        const std::optional<std::size_t> jobs = jobsText ? ParseJobs(*jobsText, error) : JobsSuitingTheTarget;
        if (!jobs)
            return UsageError{error};
        copyRequest.jobs = *jobs;
        return WithNaming(copyRequest, copyNaming);
    }
    if (rename->parsed())
        return WithNaming(renameRequest, renameNaming);
    if (undo->parsed())
        return undoRequest;
    // Reached with no arguments at all, since require_subcommand lets zero commands through.
    return UsageError{"no command given"};
}

std::string SchemeList()
{
    std::string list;
    for (const NamingScheme& scheme : NamingSchemes()) {
        std::string name(scheme.name);
        // Pads short names to nine characters to align the descriptions: "kalvorin", with eight,
        // gets one space here and one more below. The max keeps a longer name whole, where a plain
        // resize to 9 would cut it.
        name.resize(std::max<std::size_t>(name.size(), 9), ' ');
        list += name + " " + std::string(scheme.description) + ". Source: " + std::string(scheme.source) + "\n";
    }
    return list;
}
