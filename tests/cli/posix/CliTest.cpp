// kalvorin-cli as a process: what it prints, where, and its exit status.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cli/CliProcess.h"
#include "cli/PipedEncodings.h"
#include "conversion/Transliteration.h"
#include "copyrun/TargetName.h"
#include "support/ClashingPhotos.h"
#include "support/DirectoryContents.h"
#include "support/PassLines.h"
#include "support/TempDir.h"
#include "support/posix/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

// The lines of a pass between its header and its closing line, in an order
// that does not depend on the file system's listing order.
std::vector<std::string> SortedBody(const std::vector<std::string>& lines)
{
    std::vector<std::string> body(lines.begin() + 6, lines.end() - 1);
    std::sort(body.begin(), body.end());
    return body;
}

// --- convert -------------------------------------------------------------

TEST(CliConvert, NamesFromArgumentsOneLineEach)
{
    const ProcessResult r = RunCli({"convert", "Фото.JPG", "Щука и ёж", "--", "-x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "foto_jpg\nshchuka_i_jozh\n--\n-x\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliConvert, StandardInputLineByLineDroppingCarriageReturns)
{
    const ProcessResult r = RunCli({"convert"}, "My File.TXT\r\nЁлка\nlast without newline");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "my_file_txt\njolka\nlast_without_newline\n");
}

TEST(CliConvert, EmptyNameGivesEmptyLineErrorLineAndStatusOne)
{
    for (const ProcessResult& r : {RunCli({"convert", "a", "", "b"}), RunCli({"convert"}, "a\n\r\nb\n")}) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "a\n\nb\n");
        EXPECT_EQ(r.err, "kalvorin-cli: " + std::string(EmptyNameLine) + "\n");
    }
}

// Lines that straddle the program's read buffers come out whole and in order.
TEST(CliConvert, StreamsManyLinesInOrder)
{
    std::string input, expected;
    for (int i = 0; i < 100000; ++i) {
        std::string name = "Файл номер " + std::to_string(i);
        for (int k = 0; k < i % 37; ++k)
            name += "ж";
        input += name + (i % 3 ? "\n" : "\r\n");
        std::string converted;
        AppendTransliteration(name, converted);
        expected += converted + "\n";
    }
    const ProcessResult r = RunCli({"convert"}, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == expected) << "output differs";
}

// The form of a file name as the copy gives it, with the default length.
std::string FileNameForm(std::string_view name)
{
    const std::size_t extensionStart = ExtensionStart(name);
    std::string base, form;
    AppendTransliteration(name.substr(0, extensionStart), base);
    AppendCandidate(form, 0, base, 50);
    if (extensionStart < name.size()) {
        form += '.';
        AppendTransliteration(name.substr(extensionStart + 1), form);
    }
    return form;
}

// Names far longer than the program's read buffer come out whole, as the
// short ones do: letters with their composing marks, broken sequences and a
// CR before the LF wherever the buffers end, in both forms.
TEST(CliConvert, NamesLongerThanAnyBuffer)
{
    std::string name;
    while (name.size() < (std::size_t{3} << 20))
        name += "Длинное имя — и\xCC\x86 \xE2\x82Е\xCC\x88\r";
    const std::string longExtension = "a." + name + "z";
    std::string converted;
    AppendTransliteration(name, converted);

    ProcessResult r = RunCli({"convert"}, "a\n" + name + "\r\n\nb");
    EXPECT_EQ(r.status, 1);  // the empty line after the long one
    EXPECT_TRUE(r.out == "a\n" + converted + "\n\nb\n") << "output differs";
    EXPECT_EQ(r.err, "kalvorin-cli: " + std::string(EmptyNameLine) + "\n");

    r = RunCli({"convert", "-0"}, name + '\0' + name);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == converted + '\0' + converted + '\0') << "output differs";

    r = RunCli({"convert", "--file-names"}, "a\n" + name + ".Txt\r\n" + longExtension + "\nb");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == "a\n" + FileNameForm(name + ".Txt") + "\n" + FileNameForm(longExtension) + "\nb\n")
        << "output differs";
}

// `convert --file-names` prints the names a copy gives the same files: base
// and extension apart, the base cut, no number in front.
TEST(CliConvert, FileNamesAsTheCopyNamesThem)
{
    const std::vector<std::string> names = {
        "Отчёт за май.DOC", "a.b.ТХТ", "длинное имя для обрезки.txt", "no_ext", "trailing.", "x.tar.gz", "Ёлка.Щ"};
    TempDir src, dst;
    std::string lines;
    for (const std::string& name : names) {
        WriteFile(src / name, name);
        lines += name + "\n";
    }
    const ProcessResult copy = RunCli({"copy", "-l", "12", src.path(), dst.path()});
    ASSERT_EQ(copy.status, 0) << copy.out << copy.err;
    std::vector<std::string> copied;
    for (const fs::directory_entry& e : fs::directory_iterator(dst.path()))
        copied.push_back(e.path().filename().string());
    std::sort(copied.begin(), copied.end());

    std::vector<std::string> withNames{"convert", "--file-names", "--max-length=12", "--"};
    withNames.insert(withNames.end(), names.begin(), names.end());
    for (const ProcessResult& r : {RunCli({"convert", "--file-names", "-l", "12"}, lines), RunCli(withNames)}) {
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> printed = OutputLines(r.out);
        std::sort(printed.begin(), printed.end());
        EXPECT_EQ(printed, copied);
    }
}

// A dot-file (a name whose only dot is its first character) is named by its
// extension, as the copy names it where it is not hidden; a lone dot has no
// name at all.
TEST(CliConvert, DotFilesAreNamedByTheirExtension)
{
    const ProcessResult r = RunCli({"convert", "--file-names", ".htaccess", ".Профиль", ".", "..env"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, ".htaccess\n.profilq\n\n_.env\n");
    EXPECT_EQ(r.err, "kalvorin-cli: " + std::string(EmptyNameLine) + "\n");
}

// Names piped in UTF-8 or UTF-16, told by a byte-order mark; without one,
// bytes that are not UTF-8 stay bytes here, each giving "_".
TEST(CliConvert, PipedNamesAreReadInTheirEncoding)
{
    std::vector<PipedCase> cases = PipedCasesOfEveryPlatform();
    cases.push_back({"Windows-1251 bytes", {"convert", "--file-names"}, "\xCF\xF0\xE8.txt\n", "___.txt\n"});
    for (const PipedCase& c : cases) {
        SCOPED_TRACE(c.label);
        const ProcessResult r = RunCli(c.args, c.input);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(CliConvert, FileNamesDefaultLengthAndRefusedLength)
{
    const std::string longBase(60, 'a');
    ProcessResult r = RunCli({"convert", "--file-names"}, longBase + ".Txt\r\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(50, 'a') + ".txt\n");

    // The box's text, then why, as the copy says it.
    r = RunCli({"convert", "--file-names", "-l", "4", "x"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kalvorin-cli: " + LengthTooSmallBox + "\nkalvorin-cli: -l '4': less than 5\n");

    r = RunCli({"convert", "--file-names", "-l", "abc", "x"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kalvorin-cli: " + LengthNotGivenBox + "\nkalvorin-cli: -l 'abc': not a number\n");
}

// With -0 names are read and written ended by NUL, as find -print0 and
// xargs -0 have them: a LF or a CR is part of a name, an empty name is an
// empty record.
TEST(CliConvert, NulSeparatedNames)
{
    using namespace std::string_literals;
    struct {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out;
    } cases[] = {
        {{"convert", "-0"}, "Щука\0a\nb\r\0last"s, 0, "shchuka\0a_b_\0last\0"s},
        {{"convert", "--null", "--file-names", "-l", "5"},
         "Фото 1.JPG\0\0длинное.txt\0"s,
         1,
         "foto_.jpg\0\0dlinn.txt\0"s},
        {{"convert", "-0", "Щ", "a\nb"}, "", 0, "shch\0a_b\0"s},
    };
    for (const auto& c : cases) {
        const ProcessResult r = RunCli(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args);
        EXPECT_EQ(r.out, c.out) << testing::PrintToString(c.args);
        EXPECT_EQ(r.err, c.status ? "kalvorin-cli: " + std::string(EmptyNameLine) + "\n" : "");
    }
}

// --- usage ------------------------------------------------------------------

struct UsageCase {
    const char* label;
    std::vector<std::string> args;
    int status;
    const char* outContains;  // for a usage error: what the one line names
};

void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.label;
}

class CliUsage : public testing::TestWithParam<UsageCase> {};

// Help and version on standard output; a usage error as one line and a hint
// on standard error, never the whole help.
TEST_P(CliUsage, ExitStatusAndText)
{
    const UsageCase& c = GetParam();
    const ProcessResult r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 0) {
        EXPECT_NE(r.out.find(c.outContains), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
        return;
    }
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> lines = OutputLines(r.err);
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_TRUE(lines[0].starts_with("kalvorin-cli: ")) << lines[0];
    EXPECT_NE(lines[0].find(c.outContains), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "Try 'kalvorin-cli --help'.");
}

// One case a line, as a table reads best.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Commands, CliUsage, testing::Values(
    UsageCase{"help", {"--help"}, 0, "Usage:"},
    UsageCase{"help_short", {"-h"}, 0, "Usage:"},
    UsageCase{"copy_help", {"copy", "--help"}, 0, "--dry-run"},
    UsageCase{"copy_help_among_operands", {"copy", "a", "-h"}, 0, "--dry-run"},
    UsageCase{"convert_help", {"convert", "-h"}, 0, "--file-names"},
    UsageCase{"version", {"--version"}, 0, "kalvorin-cli 0.1.0.22\n"},
    UsageCase{"version_with_operand", {"--version", "extra"}, 64, "extra operand 'extra'"},
    UsageCase{"operand_before_version", {"extra", "--version"}, 64, "extra operand 'extra'"},
    UsageCase{"version_with_command", {"--version", "copy", "a", "b"}, 64, "extra operand 'copy'"},
    UsageCase{"no_command", {}, 64, "no command"},
    UsageCase{"unknown_command", {"move"}, 64, "unknown command 'move'"},
    UsageCase{"version_with_help", {"--version", "--help"}, 64, "extra operand '--help'"},
    UsageCase{"help_with_version", {"--help", "--version"}, 64, "extra operand '--help'"},
    UsageCase{"copy_no_operand", {"copy"}, 64, "kalvorin-cli: missing operand"},
    UsageCase{"copy_one_operand", {"copy", "/tmp"}, 64, "missing TARGET operand after '/tmp'"},
    UsageCase{"copy_three_operands", {"copy", "a", "b", "c"}, 64, "extra operand 'c'"},
    UsageCase{"unknown_option", {"copy", "--force", "a", "b"}, 64, "unrecognized option '--force'"},
    UsageCase{"unknown_option_alone", {"--force"}, 64, "unrecognized option '--force'"},
    UsageCase{"unknown_option_before_operands", {"copy", "--x"}, 64, "unrecognized option '--x'"},
    UsageCase{"unknown_short_option", {"copy", "-x", "a", "b"}, 64, "invalid option -- 'x'"},
    UsageCase{"unknown_option_after_dashes_is_an_operand", {"copy", "a", "--", "--x", "c"}, 64,
              "extra operand 'c'"},
    UsageCase{"version_inside_a_command", {"copy", "--version", "a", "b"}, 64, "unrecognized option '--version'"},
    UsageCase{"length_without_value", {"copy", "a", "b", "--max-length"}, 64,
              "kalvorin-cli: option '--max-length' requires an argument"},
    UsageCase{"short_length_without_value", {"copy", "a", "b", "-l"}, 64,
              "kalvorin-cli: option requires an argument -- 'l'"},
    UsageCase{"grouped_length_without_value", {"copy", "a", "b", "-nl"}, 64,
              "kalvorin-cli: option requires an argument -- 'l'"},
    UsageCase{"jobs_without_value", {"copy", "a", "b", "--jobs"}, 64,
              "kalvorin-cli: option '--jobs' requires an argument"},
    UsageCase{"short_jobs_without_value", {"copy", "a", "b", "-vj"}, 64,
              "kalvorin-cli: option requires an argument -- 'j'"},
    UsageCase{"no_jobs", {"copy", "--jobs", "0", "a", "b"}, 64, "invalid argument '0' for '--jobs' (1 to 64)"},
    UsageCase{"too_many_jobs", {"copy", "-j", "65", "a", "b"}, 64, "invalid argument '65' for '--jobs' (1 to 64)"},
    UsageCase{"jobs_not_a_number", {"copy", "--jobs=+4", "a", "b"}, 64, "invalid argument '+4' for '--jobs' (1 to 64)"},
    UsageCase{"convert_length_without_value", {"convert", "--file-names", "-l"}, 64,
              "kalvorin-cli: option requires an argument -- 'l'"},
    UsageCase{"length_without_file_names", {"convert", "-l", "20", "x"}, 64, "--file-names"},
    UsageCase{"convert_unknown_option", {"convert", "-x"}, 64, "invalid option -- 'x'"},
    UsageCase{"undo_help", {"undo", "--help"}, 0, "MAP"},
    UsageCase{"rename_without_folder", {"rename", "-r"}, 64, "missing operand"},
    UsageCase{"rename_two_folders", {"rename", "a", "b"}, 64, "extra operand 'b'"},
    UsageCase{"undo_without_map", {"undo", "-n"}, 64, "missing operand"},
    UsageCase{"undo_two_maps", {"undo", "a", "b"}, 64, "extra operand 'b'"},
    UsageCase{"map_without_value", {"copy", "a", "b", "--map"}, 64,
              "kalvorin-cli: option '--map' requires an argument"}));
// clang-format on

// --- copy ------------------------------------------------------------------

class CliCopy : public testing::Test {
protected:
    TempDir src, dst;
};

TEST_F(CliCopy, WholeRunLogsTheWindowsLinesAndCopies)
{
    WriteFile(src / "Фото.JPG", "photo");
    WriteFile(src / "foto.jpg", "other");
    WriteFile(src / ".hidden", "h");
    fs::create_directory(src / "Папка");

    const ProcessResult r = RunCli({"copy", "--max-length", "$32", src.path(), dst.path()});
    EXPECT_EQ(r.status, 0) << "skipped entries are no failure";
    const std::vector<std::string> lines = OutputLines(r.out);
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(std::vector(lines.begin(), lines.begin() + 6), RunHeader(src.slashed(), dst.slashed()));
    EXPECT_EQ(lines.back(), ClosingLine);
    EXPECT_EQ(SortedBody(lines), (std::vector<std::string>{HiddenLine(".hidden"), DirectoryLine("."),
                                                           DirectoryLine(".."), DirectoryLine("Папка")}));
    EXPECT_EQ(r.err, "");

    // The two files clash after conversion: one gets the plain name, the other 1 in front.
    std::vector<std::string> contents = {ReadFile(dst / "foto.jpg"), ReadFile(dst / "1foto.jpg")};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"other", "photo"}));
}

// The program reads its file-creation mask once; whatever it is, every
// copy keeps its source's permission bits.
TEST_F(CliCopy, CopiesKeepPermissionsWhateverTheUmask)
{
    const mode_t modes[] = {0644, 0755, 0777, 0600, 0440};
    for (const mode_t mode : modes) {
        const std::string name = std::to_string(mode);
        WriteFile(src / name, name);
        ASSERT_EQ(chmod((src / name).c_str(), mode), 0);
    }
    for (const mode_t mask : {mode_t{077}, mode_t{0}, mode_t{022}}) {
        TempDir target;
        const mode_t before = umask(mask);  // the child inherits it
        const ProcessResult r = RunCli({"copy", src.path(), target.path()});
        umask(before);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        for (const mode_t mode : modes) {
            struct stat st {};
            ASSERT_EQ(stat((target / std::to_string(mode)).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode) << "umask " << std::oct << mask << ", mode " << mode;
        }
    }
}

// Every spelling of the options means the same run.
TEST_F(CliCopy, OptionFormsAgree)
{
    WriteFile(src / "Отчёт за май.DOC", "report");
    const std::vector<std::vector<std::string>> forms = {
        {"--max-length", "7", "--dry-run"}, {"-l", "7", "-n"}, {"-l7", "-n"}, {"--max-length=7", "-n"}};
    for (const std::vector<std::string>& options : forms) {
        std::vector<std::string> args{"copy"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(src.path());
        args.push_back(dst.path());
        const ProcessResult r = RunCli(args);
        EXPECT_EQ(r.status, 0) << options[0] << "\n" << r.err;
        const std::string report = " -> " + dst.slashed() + "otchjot.doc</work>";
        EXPECT_NE(r.out.find(report), std::string::npos) << options[0] << "\n" << r.out;
    }
    EXPECT_TRUE(FileContents(dst.path()).empty());
}

// The exit status comes from what the pass did, not from its log: skipped
// entries are no failure, a file not copied is, a source without a single
// entry is refused.
struct StatusCase {
    const char* label;
    std::function<void(const fs::path& src)> fill;
    int status;
    std::string err;  // exactly, or what it begins with when it ends in ": ", its last line unfinished
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.label;
}

class CliExitStatus : public CliCopy, public testing::WithParamInterface<StatusCase> {};

TEST_P(CliExitStatus, FromThePassOwnCounts)
{
    const StatusCase& c = GetParam();
    c.fill(src.path());
    fs::permissions(dst.path(), fs::perms::all);
    ProcessOptions options;
    // Permissions bind root in no way: the run goes as an unprivileged user.
    options.inChild = [] {
        if (!DropToNobody())
            _exit(120);
    };
    const ProgramForNobody cli(KALVORIN_CLI);
    const ProcessResult r = RunProgram(cli.path(), {"copy", src.path(), dst.path()}, options);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    if (c.err.ends_with(": ")) {
        EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
        EXPECT_EQ(OutputLines(r.err).size(), std::count(c.err.begin(), c.err.end(), '\n') + 1u) << r.err;
    } else {
        EXPECT_EQ(r.err, c.err);
    }
}

void OpenToAll(const fs::path& dir)
{
    fs::permissions(dir, fs::perms::all);
}

// One case a line, as a table reads best.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Runs, CliExitStatus, testing::Values(
    StatusCase{"all_copied", [](const fs::path& src) {
        OpenToAll(src);
        WriteFile(src / "Отчёт.DOC", "report");
    }, 0, ""},
    StatusCase{"hidden_file_and_directory_skipped", [](const fs::path& src) {
        OpenToAll(src);
        WriteFile(src / ".htaccess", "deny");
        fs::create_directory(src / "Папка");
        WriteFile(src / "a.txt", "a");
    }, 0, ""},
    StatusCase{"only_skipped_entries", [](const fs::path& src) {
        OpenToAll(src);
        WriteFile(src / ".htaccess", "deny");
    }, 0, ""},
    StatusCase{"unreadable_file", [](const fs::path& src) {
        OpenToAll(src);
        WriteFile(src / "Секрет.txt", "secret");
        fs::permissions(src / "Секрет.txt", fs::perms::none);
        WriteFile(src / "open.txt", "open");
    }, 1, "kalvorin-cli: Секрет.txt: Permission denied\n"},
    StatusCase{"fifo", [](const fs::path& src) {
        OpenToAll(src);
        ASSERT_EQ(mkfifo((src / "Канал").c_str(), 0666), 0);
    }, 1, "kalvorin-cli: Канал: "},
    StatusCase{"unreadable_source", [](const fs::path& src) {
        fs::permissions(src, fs::perms::owner_write);
    }, 2, "kalvorin-cli: " + EmptySourceBox + "\nkalvorin-cli: "}));
// clang-format on

TEST_F(CliCopy, MissingTargetIsRefusedUnlessCreationAsked)
{
    WriteFile(src / "a.txt", "a");
    const std::string target = (dst / "new").string();

    ProcessResult r = RunCli({"copy", src.path(), target});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(OutputLines(r.out), (std::vector<std::string>{PreparingLine, NoTargetLine}));
    EXPECT_EQ(r.err, "kalvorin-cli: " + CreateTargetQuestion + "\nkalvorin-cli: '" + target +
                         "': No such directory; --create-target makes it\n");
    EXPECT_FALSE(fs::exists(target));

    // Asked for, the target is made without a word: no one is asked.
    r = RunCli({"copy", "--create-target", src.path(), target});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadFile(fs::path(target) / "a.txt"), "a");
}

// -v says each copy as cp -v does, 'OLD' -> 'NEW' with a shell's quoting,
// after the log's own lines for that file; without those lines the output
// is the log, byte for byte.
TEST_F(CliCopy, VerboseSaysEachCopyAsCpDoes)
{
    const std::string from = src.slashed(), to = dst.slashed();
    struct Named {
        std::string name, newName, line;
    };
    const std::vector<Named> names = {
        {"Фото 1.JPG", "foto_1.jpg", "'" + from + "Фото 1.JPG' -> '" + to + "foto_1.jpg'"},
        {"it's.txt", "it_s.txt", "'" + from + "it'\\''s.txt' -> '" + to + "it_s.txt'"},
        {"a\nb", "a_b", "'" + from + "a'$'\\n''b' -> '" + to + "a_b'"},
        {"\t\x1b", "__", "'" + from + "'$'\\t\\033' -> '" + to + "__'"},
        {"x\xFFy", "x_y", "'" + from + "x'$'\\377''y' -> '" + to + "x_y'"},
    };
    for (const Named& n : names)
        WriteFile(src / n.name, n.name);
    WriteFile(src / ".hidden", "h");

    for (const bool dryRun : {false, true}) {
        std::vector<std::string> args{"copy", src.path(), dst.path()};
        if (dryRun)
            args.insert(args.begin() + 1, "-n");
        const ProcessResult plain = RunCli(args);
        fs::remove_all(dst.path());
        fs::create_directory(dst.path());
        args.insert(args.begin() + 1, "--verbose");
        const ProcessResult r = RunCli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::string log = r.out;
        for (const Named& n : names) {
            const std::size_t at = log.find(n.line + "\n");
            ASSERT_NE(at, std::string::npos) << n.line << " in\n" << r.out;
            if (dryRun) {
                // The line the dry run logs for that file comes just before.
                const std::string logged = DryRunLine(from + n.name, to + n.newName) + "\n";
                EXPECT_EQ(log.substr(at - std::min(at, logged.size()), logged.size()), logged) << n.line;
            }
            log.erase(at, n.line.size() + 1);
        }
        EXPECT_EQ(log, plain.out) << (dryRun ? "dry run" : "run");
        fs::remove_all(dst.path());
        fs::create_directory(dst.path());
    }
}

// --jobs: files written at once give, with -v, the output of one at a time
// byte for byte, with clashing names, names taken before the run, entries
// that fail in the middle (a FIFO, a dangling link) and entries skipped;
// and the same names and contents.
TEST_F(CliCopy, JobsGiveTheOutputOfOneAtATime)
{
    WriteClashingPhotos(src.path());
    ASSERT_EQ(mkfifo((src / "Фото#9.JPG").c_str(), 0644), 0);
    fs::create_symlink(src / "nowhere", src / "Фото=9.JPG");
    WriteFile(src / ".hidden", "h");
    fs::create_directory(src / "Папка");
    std::map<std::size_t, ProcessResult> runs;
    for (const std::size_t jobs : {1, 8}) {
        const fs::path target = dst / ("jobs" + std::to_string(jobs));
        fs::create_directory(target);
        WriteNamesTakenBefore(target);
        runs[jobs] = RunCli({"copy", "-v", "-l", "8", "--jobs", std::to_string(jobs), src.path(), target});
    }
    const ProcessResult& one = runs[1];
    const ProcessResult& many = runs[8];
    EXPECT_EQ(one.status, 1) << "the FIFO and the dangling link fail";
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(many.err, one.err);
    EXPECT_EQ(WithPathSwapped(many.out, (dst / "jobs8").string(), (dst / "jobs1").string()), one.out);
    EXPECT_EQ(FileContents(dst / "jobs8"), FileContents(dst / "jobs1"));
}

// A target made by --create-target is said with -v only, on standard error,
// as mkdir -v says it; a dry run makes none and says none.
TEST_F(CliCopy, VerboseSaysTheTargetItMakes)
{
    WriteFile(src / "a.txt", "a");
    const std::string target = (dst / "new").string();
    ProcessResult r = RunCli({"copy", "-n", "-v", "--create-target", src.path(), target});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fs::exists(target));

    r = RunCli({"copy", "-v", "--create-target", src.path(), target});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "kalvorin-cli: created directory '" + target + "'\n");
    EXPECT_EQ(ReadFile(fs::path(target) / "a.txt"), "a");
}

// Where a refusal's reason points: the maximum length, the source, the target.
enum class Refused { Length, Source, Target };

struct RefusalCase {
    const char* label;
    std::vector<std::string> options;  // given before SOURCE and TARGET
    // Makes the case's entries under `src` and `dst` and gives the source and the target.
    std::function<std::pair<std::string, std::string>(const TempDir& src, const TempDir& dst)> make;
    // The log's lines, when the case decides them before any pass.
    std::optional<std::vector<std::string>> lines;
    std::string box;
    Refused refused;
    std::string reason;  // after "'PATH': " for a path; whole for the length
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.label;
}

std::pair<std::string, std::string> Plain(const TempDir& src, const TempDir& dst)
{
    return {src.path().string(), dst.path().string()};
}

std::pair<std::string, std::string> ToTarget(const TempDir& src, const fs::path& target)
{
    return {src.path().string(), target.string()};
}

// A target path of 4,225 bytes, beyond what the system takes.
fs::path TooLongTarget(const TempDir& dst)
{
    fs::path target = dst.path();
    while (target.string().size() + 101 < 4225)
        target /= std::string(100, 'a');
    return target / std::string(4224 - target.string().size(), 'b');
}

class CliRefusal : public CliCopy, public testing::WithParamInterface<RefusalCase> {};

// The box's text, then a line with the reason it leaves out and the way
// out where there is one; the run goes as an unprivileged user, whom
// permissions bind.
TEST_P(CliRefusal, ExitsTwoWithBoxTextAndItsReasonOnStandardError)
{
    const RefusalCase& c = GetParam();
    fs::permissions(dst.path(), fs::perms::all);
    fs::permissions(src.path(), fs::perms::all);
    WriteFile(src / "a.txt", "a");
    const auto [source, target] = c.make(src, dst);
    std::vector<std::string> args{"copy"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {source, target});

    ProcessOptions options;
    options.inChild = [] {
        if (!DropToNobody())
            _exit(120);
    };
    const ProgramForNobody cli(KALVORIN_CLI);
    const ProcessResult r = RunProgram(cli.path(), args, options);
    for (const fs::path& dir : {src.path(), dst.path() / "priv"})
        if (fs::exists(dir))
            fs::permissions(dir, fs::perms::all);

    EXPECT_EQ(r.status, 2) << r.out << r.err;
    if (c.lines) {
        EXPECT_EQ(OutputLines(r.out), *c.lines);
    }
    const std::string refused = c.refused == Refused::Length   ? ""
                                : c.refused == Refused::Source ? "'" + source + "': "
                                                               : "'" + target + "': ";
    EXPECT_EQ(r.err, "kalvorin-cli: " + c.box + "\nkalvorin-cli: " + refused + c.reason + "\n");
}

// One case a line, as a table reads best.
// clang-format off
INSTANTIATE_TEST_SUITE_P(BeforeThePass, CliRefusal, testing::Values(
    RefusalCase{"length_not_a_number", {"--max-length", "50 "}, Plain, std::vector<std::string>{},
                LengthNotGivenBox, Refused::Length, "-l '50 ': not a number"},
    RefusalCase{"length_letters", {"-l", "abc"}, Plain, std::vector<std::string>{},
                LengthNotGivenBox, Refused::Length, "-l 'abc': not a number"},
    RefusalCase{"length_empty", {"-l", ""}, Plain, std::vector<std::string>{},
                LengthNotGivenBox, Refused::Length, "-l '': not a number"},
    RefusalCase{"length_beyond_32_bits", {"-l", "99999999999999999999"}, Plain, std::vector<std::string>{},
                LengthNotGivenBox, Refused::Length, "-l '99999999999999999999': out of range"},
    RefusalCase{"length_hex_beyond_32_bits", {"-l", "$1FFFFFFFF"}, Plain, std::vector<std::string>{},
                LengthNotGivenBox, Refused::Length, "-l '$1FFFFFFFF': out of range"},
    RefusalCase{"length_beyond_32_bits_then_a_letter", {"-l", "99999999999999999999x"}, Plain,
                std::vector<std::string>{}, LengthNotGivenBox, Refused::Length,
                "-l '99999999999999999999x': not a number"},
    RefusalCase{"length_too_small", {"-l", "4"}, Plain, std::vector<std::string>{},
                LengthTooSmallBox, Refused::Length, "-l '4': less than 5"},
    RefusalCase{"length_checked_before_source", {"-l", "-3"}, [](const TempDir& src, const TempDir& dst) {
        return std::pair((src / "missing").string(), dst.path().string());
    }, std::vector<std::string>{}, LengthTooSmallBox, Refused::Length, "-l '-3': less than 5"},
    RefusalCase{"missing_source", {}, [](const TempDir& src, const TempDir& dst) {
        return std::pair((src / "missing").string(), dst.path().string());
    }, std::vector<std::string>{PreparingLine, NoSourceLine}, NoSourceBox, Refused::Source,
       "No such file or directory"},
    RefusalCase{"source_a_file", {}, [](const TempDir& src, const TempDir& dst) {
        return std::pair((src / "a.txt").string(), dst.path().string());
    }, std::vector<std::string>{PreparingLine, NoSourceLine}, NoSourceBox, Refused::Source, "Not a directory"},
    RefusalCase{"source_that_cannot_be_listed", {}, [](const TempDir& src, const TempDir& dst) {
        fs::permissions(src.path(), fs::perms(0311));
        return Plain(src, dst);
    }, std::nullopt, EmptySourceBox, Refused::Source, "Permission denied"},
    RefusalCase{"missing_target", {}, [](const TempDir& src, const TempDir& dst) {
        return ToTarget(src, dst / "out");
    }, std::vector<std::string>{PreparingLine, NoTargetLine}, CreateTargetQuestion, Refused::Target,
       "No such directory; --create-target makes it"},
    RefusalCase{"missing_target_and_its_parent", {}, [](const TempDir& src, const TempDir& dst) {
        return ToTarget(src, dst / "missing" / "out");
    }, std::vector<std::string>{PreparingLine, NoTargetLine}, CreateTargetQuestion, Refused::Target,
       "No such file or directory"},
    RefusalCase{"missing_target_and_its_parent_to_create", {"--create-target"}, [](const TempDir& src, const TempDir& dst) {
        return ToTarget(src, dst / "missing" / "out");
    }, std::vector<std::string>{PreparingLine, TargetNotCreatedBlock[0], TargetNotCreatedBlock[1]},
       TargetNotCreatedBox, Refused::Target, "No such file or directory"},
    RefusalCase{"target_a_file", {}, [](const TempDir& src, const TempDir& dst) {
        WriteFile(dst / "a.txt", "x");
        return ToTarget(src, dst / "a.txt");
    }, std::vector<std::string>{PreparingLine, NoTargetLine}, CreateTargetQuestion, Refused::Target,
       "Not a directory"},
    RefusalCase{"target_a_file_to_create", {"--create-target"}, [](const TempDir& src, const TempDir& dst) {
        WriteFile(dst / "a.txt", "x");
        return ToTarget(src, dst / "a.txt");
    }, std::vector<std::string>{PreparingLine, TargetNotCreatedBlock[0], TargetNotCreatedBlock[1]},
       TargetNotCreatedBox, Refused::Target, "Not a directory"},
    RefusalCase{"target_out_of_reach", {}, [](const TempDir& src, const TempDir& dst) {
        fs::create_directories(dst / "priv" / "t");
        fs::permissions(dst / "priv", fs::perms::none);
        return ToTarget(src, dst / "priv" / "t");
    }, std::vector<std::string>{PreparingLine, NoTargetLine}, CreateTargetQuestion, Refused::Target,
       "Permission denied"},
    RefusalCase{"target_out_of_reach_to_create", {"--create-target"}, [](const TempDir& src, const TempDir& dst) {
        fs::create_directories(dst / "priv" / "t");
        fs::permissions(dst / "priv", fs::perms::none);
        return ToTarget(src, dst / "priv" / "t");
    }, std::vector<std::string>{PreparingLine, TargetNotCreatedBlock[0], TargetNotCreatedBlock[1]},
       TargetNotCreatedBox, Refused::Target, "Permission denied"},
    RefusalCase{"target_path_too_long", {}, [](const TempDir& src, const TempDir& dst) {
        return ToTarget(src, TooLongTarget(dst));
    }, std::vector<std::string>{PreparingLine, NoTargetLine}, CreateTargetQuestion, Refused::Target,
       "File name too long"},
    RefusalCase{"target_path_too_long_to_create", {"--create-target"}, [](const TempDir& src, const TempDir& dst) {
        return ToTarget(src, TooLongTarget(dst));
    }, std::vector<std::string>{PreparingLine, TargetNotCreatedBlock[0], TargetNotCreatedBlock[1]},
       TargetNotCreatedBox, Refused::Target, "File name too long"}));
// clang-format on

TEST_F(CliCopy, DryRunReportsNamesAndWritesNothing)
{
    WriteFile(src / "Фото.JPG", "1");
    WriteFile(src / "ФОТО.jpg", "2");
    WriteFile(dst / "readme", "taken");
    WriteFile(src / "README", "3");
    const auto before = SnapshotTree(dst.path());

    const ProcessResult r = RunCli({"copy", "--dry-run", src.path(), dst.path()});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(SnapshotTree(dst.path()), before);

    const std::vector<std::string> lines = OutputLines(r.out);
    std::vector<std::string> reports;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(reports),
                 [](const std::string& l) { return l.find(" -> ") != std::string::npos; });
    std::sort(reports.begin(), reports.end());
    // The two photos clash with each other; the name the run takes counts as taken.
    const std::string s = src.slashed(), d = dst.slashed();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], DryRunLine(s + "README", d + "1readme"));
    // Which photo comes first, and so keeps the plain name, is the listing's order.
    const std::vector<std::string> photos{reports[1], reports[2]};
    const std::vector<std::vector<std::string>> eitherOrder{
        {DryRunLine(s + "ФОТО.jpg", d + "1foto.jpg"), DryRunLine(s + "Фото.JPG", d + "foto.jpg")},
        {DryRunLine(s + "ФОТО.jpg", d + "foto.jpg"), DryRunLine(s + "Фото.JPG", d + "1foto.jpg")}};
    EXPECT_TRUE(photos == eitherOrder[0] || photos == eitherOrder[1]) << photos[0] << "\n" << photos[1];
}

TEST_F(CliCopy, DryRunCreatesNoMissingTarget)
{
    WriteFile(src / "a.txt", "a");
    const std::string target = (dst / "new").string();
    const ProcessResult r = RunCli({"copy", "--dry-run", "--create-target", src.path(), target});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(DryRunLine(src.slashed() + "a.txt", target + "/a.txt")), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(target));
}

// The dry run refuses a target the real run cannot make, with the same
// lines, the same box text and the same status; neither writes anything.
struct DryRefusalCase {
    const char* label;
    bool createTarget;
    std::function<std::string(const TempDir& dst)> target;  // made ready, gives the target's path
};

void PrintTo(const DryRefusalCase& c, std::ostream* os)
{
    *os << c.label;
}

class CliDryRunRefusal : public CliCopy, public testing::WithParamInterface<DryRefusalCase> {};

TEST_P(CliDryRunRefusal, AsTheRealRun)
{
    const DryRefusalCase& c = GetParam();
    WriteFile(src / "a.txt", "a");
    const std::string target = c.target(dst);
    const auto before = SnapshotTree(dst.path());
    std::vector<std::string> args{"copy", src.path(), target};
    if (c.createTarget)
        args.push_back("--create-target");

    std::vector<std::string> dryArgs = args;
    dryArgs.push_back("--dry-run");
    const ProcessResult dry = RunCli(dryArgs);
    EXPECT_EQ(SnapshotTree(dst.path()), before);
    const ProcessResult real = RunCli(args);
    EXPECT_EQ(SnapshotTree(dst.path()), before);

    EXPECT_EQ(real.status, 2);
    EXPECT_EQ(dry.status, real.status);
    EXPECT_EQ(dry.out, real.out);
    EXPECT_EQ(dry.err, real.err);
    EXPECT_TRUE(real.err.starts_with("kalvorin-cli: ")) << real.err;
}

// One case a line, as a table reads best.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Targets, CliDryRunRefusal, testing::Values(
    DryRefusalCase{"regular_file", false, [](const TempDir& dst) {
        WriteFile(dst / "file", "x");
        return (dst / "file").string();
    }},
    DryRefusalCase{"regular_file_to_create", true, [](const TempDir& dst) {
        WriteFile(dst / "file", "x");
        return (dst / "file").string();
    }},
    DryRefusalCase{"dangling_link_to_create", true, [](const TempDir& dst) {
        fs::create_symlink(dst / "nowhere", dst / "link");
        return (dst / "link").string();
    }},
    DryRefusalCase{"parent_missing", true, [](const TempDir& dst) {
        return (dst / "missing" / "new").string();
    }},
    DryRefusalCase{"parent_a_file", true, [](const TempDir& dst) {
        WriteFile(dst / "file", "x");
        return (dst / "file" / "new").string();
    }}));
// clang-format on

// A converted name longer than the target's file system allows fails in
// the dry run exactly as in the real one; the other file goes through.
TEST_F(CliCopy, DryRunFailsANameTooLongAsTheRealRun)
{
    std::string extension, converted;
    for (int i = 0; i < 70; ++i) {
        extension += "щ";  // 140 bytes in the source name, 280 in the target's
        converted += "shch";
    }
    const std::string longName = "a." + extension;
    WriteFile(src / longName, "long");
    WriteFile(src / "ok.txt", "ok");

    const ProcessResult dry = RunCli({"copy", "-n", src.path(), dst.path()});
    EXPECT_TRUE(FileContents(dst.path()).empty());
    const ProcessResult real = RunCli({"copy", src.path(), dst.path()});

    for (const ProcessResult* r : {&dry, &real}) {
        EXPECT_EQ(r->status, 1);
        EXPECT_EQ(r->err, "kalvorin-cli: " + longName + ": File name too long\n");
        const std::vector<std::string> block =
            FailedCopyBlock(src.slashed() + longName, dst.slashed() + "a." + converted);
        const std::vector<std::string> lines = OutputLines(r->out);
        EXPECT_NE(std::search(lines.begin(), lines.end(), block.begin(), block.end()), lines.end()) << r->out;
    }
    EXPECT_EQ(FileContents(dst.path()), (std::map<std::string, std::string>{{"ok.txt", "ok"}}));
}

// A source folder whose path and a file's name together pass PATH_MAX: the
// run reaches the file through the folder it holds, so the real run copies
// it and the dry run says it would, the same way.
TEST_F(CliCopy, DryRunAgreesBeyondPathMax)
{
    fs::path deep = src.path();
    const std::string level(100, 'd');
    while (deep.native().size() + level.size() + 1 < PATH_MAX - 10)
        deep /= level;
    fs::create_directories(deep);
    const std::string name = std::string(200, 'f') + ".txt";
    ASSERT_GT(deep.native().size() + 1 + name.size(), static_cast<std::size_t>(PATH_MAX));
    const int folder = open(deep.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const int file = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    close(folder);
    ASSERT_GE(file, 0);
    ASSERT_EQ(write(file, "far", 3), 3);
    close(file);

    const ProcessResult dry = RunCli({"copy", "-n", deep.string(), dst.path()});
    EXPECT_TRUE(FileContents(dst.path()).empty());
    const ProcessResult real = RunCli({"copy", deep.string(), dst.path()});

    EXPECT_EQ(real.status, 0) << real.err;
    EXPECT_EQ(dry.status, real.status) << dry.err;
    EXPECT_EQ(dry.err, real.err);
    const std::string converted = std::string(50, 'f') + ".txt";  // the base cut to the default length
    EXPECT_NE(dry.out.find(DryRunLine(deep.string() + "/" + name, dst.slashed() + converted)), std::string::npos)
        << dry.out;
    EXPECT_EQ(FileContents(dst.path()), (std::map<std::string, std::string>{{converted, "far"}}));
}

}  // namespace
