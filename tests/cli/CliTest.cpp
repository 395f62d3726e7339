// kalvorin-cli as a process: what it prints, where, and its exit status.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "cli/CliProcess.h"
#include "conversion/Transliteration.h"
#include "support/PassLines.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The lines of a pass between its header and its closing line, in an order
// that does not depend on the file system's listing order.
std::vector<std::string> SortedBody(const std::vector<std::string>& lines)
{
    // Skips the six header lines and the closing line. With fewer than seven lines the range would
    // run backwards, so the caller checks the size first.
    std::vector<std::string> body(lines.begin() + 6, lines.end() - 1);
    std::sort(body.begin(), body.end());
    return body;
}

// --- convert -------------------------------------------------------------

TEST(CliConvert, NamesFromArgumentsOneLineEach)
{
    // After the first name, "--" and "-x" must be converted as names, not read as options. The dot
    // of "Фото.JPG" becomes an underscore here, whereas copy keeps it.
    const ProcessResult r = RunCli({"convert", "Фото.JPG", "Щука и ёж", "--", "-x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "foto_jpg\nshchuka_i_jozh\n--\n-x\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliConvert, StandardInputLineByLineDroppingCarriageReturns)
{
    // The last line ends without a newline, yet its result must get one like the others.
    const ProcessResult r = RunCli({"convert"}, "My File.TXT\r\nЁлка\nlast without newline");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "my_file_txt\njolka\nlast_without_newline\n");
}

TEST(CliConvert, EmptyNameGivesEmptyLineErrorLineAndStatusOne)
{
    // Both runs hold the same three names: "\r\n" is an empty name once the carriage return is
    // dropped. The "b" after it must still come out, so an empty name doesn't end the run.
    for (const ProcessResult& r : {RunCli({"convert", "a", "", "b"}), RunCli({"convert"}, "a\n\r\nb\n")}) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "a\n\nb\n");
        EXPECT_EQ(r.err, std::string(EmptyNameLine) + "\n");
    }
}

// Lines that straddle the program's read buffers come out whole and in order.
TEST(CliConvert, StreamsManyLinesInOrder)
{
    std::string input, expected;
    for (int i = 0; i < 100000; ++i) {
        std::string name = "Файл номер " + std::to_string(i);
        // Up to 36 extra two-byte letters vary the line length, so line ends and letters fall at
        // shifting offsets in the stream. For i = 39 the name gets two of them and, as 39 divides
        // by 3, ends in "\r\n".
        for (int k = 0; k < i % 37; ++k)
            name += "ж";
        input += name + (i % 3 ? "\n" : "\r\n");
        std::string converted;
        // The expected text comes from the converter itself, so this test is about splitting and
        // order, not about how letters are spelled.
        AppendTransliteration(name, converted);
        expected += converted + "\n";
    }
    const ProcessResult r = RunCli({"convert"}, input);
    EXPECT_EQ(r.status, 0);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both huge strings on a mismatch.
    EXPECT_TRUE(r.out == expected) << "output differs";
}

// A name far longer than the program's read buffer comes out whole.
TEST(CliConvert, NameLongerThanAnyBuffer)
{
    std::string name;
    // Grows by whole phrases to at least 3 MiB (3145728 bytes, not letters). The short names sent
    // around it show that its neighbours survive too.
    while (name.size() < (std::size_t{3} << 20))
        name += "Длинное имя — ";
    std::string converted;
    AppendTransliteration(name, converted);
    const ProcessResult r = RunCli({"convert"}, "a\n" + name + "\r\nb");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == "a\n" + converted + "\nb\n") << "output differs";
}

// --- usage ------------------------------------------------------------------

struct UsageCase {
    const char* label;
    std::vector<std::string> args;
    int status;
    // Both texts are searched for as substrings, so the wording around them may change; an empty
    // one is found in any output and demands nothing.
    const char* outContains;
    const char* errContains;
};

// GoogleTest finds this by the argument's type and prints the label for a failed case; without it
// the struct would be shown as raw bytes.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.label; }

class CliUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, ExitStatusAndText)
{
    const ProcessResult r = RunCli(GetParam().args);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_NE(r.out.find(GetParam().outContains), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(GetParam().errContains), std::string::npos) << r.err;
}

// Mistakes in the command line give 64, which keeps them apart from the 2 of a copy that was
// understood but refused (see CliRefusal).
INSTANTIATE_TEST_SUITE_P(Commands, CliUsage, testing::Values(
    UsageCase{"help", {"--help"}, 0, "Usage:", ""},
    UsageCase{"copy_help", {"copy", "--help"}, 0, "--dry-run", ""},
    UsageCase{"version", {"--version"}, 0, "kalvorin-cli 0.1.0.22\n", ""},
    UsageCase{"no_command", {}, 64, "", "Usage:"},
    UsageCase{"unknown_command", {"rename"}, 64, "", "unknown command rename"},
    UsageCase{"copy_one_operand", {"copy", "/tmp"}, 64, "", "SOURCE and a TARGET"},
    UsageCase{"copy_three_operands", {"copy", "a", "b", "c"}, 64, "", "SOURCE and a TARGET"},
    UsageCase{"unknown_option", {"copy", "--force", "a", "b"}, 64, "", "unknown option --force"},
    UsageCase{"length_without_value", {"copy", "a", "b", "--max-length"}, 64, "", "needs a value"}));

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
    EXPECT_EQ(r.status, 1) << "a hidden file is an error line";
    const std::vector<std::string> lines = OutputLines(r.out);
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(std::vector(lines.begin(), lines.begin() + 6), RunHeader(src.slashed(), dst.slashed()));
    EXPECT_EQ(lines.back(), ClosingLine);
    // Copied files leave no line of their own: the body holds just the hidden file's error and the
    // directories, "." and ".." among them.
    EXPECT_EQ(SortedBody(lines), (std::vector<std::string>{HiddenLine(".hidden"), DirectoryLine("."),
                                                           DirectoryLine(".."), DirectoryLine("Папка")}));
    EXPECT_EQ(r.err, "");

    // The two files clash after conversion: one gets the plain name, the other 1 in front.
    std::vector<std::string> contents = {ReadFile(dst / "foto.jpg"), ReadFile(dst / "1foto.jpg")};
    // Which file gets the plain name depends on the listing order, so the contents are sorted and
    // either outcome passes.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"other", "photo"}));
}

// The program reads its file-creation mask once; whatever it is, every
// copy keeps its source's permission bits.
TEST_F(CliCopy, CopiesKeepPermissionsWhateverTheUmask)
{
    const mode_t modes[] = {0644, 0755, 0777, 0600, 0440};
    for (const mode_t mode : modes) {
        // The name is the mode in decimal, 0644 giving "420". Digits come through the conversion
        // unchanged, so the copy is looked up under the same name.
        const std::string name = std::to_string(mode);
        WriteFile(src / name, name);
        ASSERT_EQ(chmod((src / name).c_str(), mode), 0);
    }
    for (const mode_t mask : {mode_t{077}, mode_t{0}, mode_t{022}}) {
        TempDir target;
        // The mask belongs to the whole test process, so it is put back before the ASSERT below
        // can leave the function. Under 077 a file simply created as 0644 would end up 0600, which
        // the check on the copies would catch.
        const mode_t before = umask(mask);  // the child inherits it
        const ProcessResult r = RunCli({"copy", src.path(), target.path()});
        umask(before);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        for (const mode_t mode : modes) {
            struct stat st {};
            ASSERT_EQ(stat((target / std::to_string(mode)).c_str(), &st), 0);
            // 07777 strips the file type but keeps the set-user-ID, set-group-ID and sticky bits,
            // so a copy that gained one of those fails as well.
            EXPECT_EQ(st.st_mode & 07777, mode) << "umask " << std::oct << mask << ", mode " << mode;
        }
    }
}

TEST_F(CliCopy, CleanRunExitsZero)
{
    WriteFile(src / "Отчёт за май.DOC", "report");
    const ProcessResult r = RunCli({"copy", src.path(), dst.path()});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReadFile(dst / "otchjot_za_maj.doc"), "report");
}

TEST_F(CliCopy, MissingTargetIsRefusedUnlessCreationAsked)
{
    WriteFile(src / "a.txt", "a");
    const std::string target = (dst / "new").string();

    // Without the option the question goes to standard error and the run ends with 2. The second
    // run differs in the option alone, so it is what allows the directory to be made.
    ProcessResult r = RunCli({"copy", src.path(), target});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(OutputLines(r.out), (std::vector<std::string>{PreparingLine, NoTargetLine}));
    EXPECT_EQ(r.err, CreateTargetQuestion + "\n");
    EXPECT_FALSE(fs::exists(target));

    r = RunCli({"copy", "--create-target", src.path(), target});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(ReadFile(fs::path(target) / "a.txt"), "a");
}

struct RefusalCase {
    const char* label;
    // Kept as text so that a case can pass something that is no number, such as "50 " with its
    // trailing space.
    std::string maxLength;
    bool sourceExists;
    std::vector<std::string> lines;
    std::string err;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from CliCopy.
class CliRefusal : public CliCopy, public testing::WithParamInterface<RefusalCase> {};

TEST_P(CliRefusal, ExitsTwoWithBoxTextOnStandardError)
{
    const RefusalCase& c = GetParam();
    const std::string source = c.sourceExists ? src.path().string() : (src / "missing").string();
    const ProcessResult r = RunCli({"copy", "--max-length", c.maxLength, source, dst.path()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(OutputLines(r.out), c.lines);
    EXPECT_EQ(r.err, c.err + "\n");
}

// The "-3" case also has a missing source, yet expects the length text and no log lines: the
// length is checked before the run logs PreparingLine or looks at the source.
INSTANTIATE_TEST_SUITE_P(BeforeThePass, CliRefusal, testing::Values(
    RefusalCase{"length_not_a_number", "50 ", true, {}, LengthNotGivenBox},
    RefusalCase{"length_too_small", "4", true, {}, LengthTooSmallBox},
    RefusalCase{"length_checked_before_source", "-3", false, {}, LengthTooSmallBox},
    RefusalCase{"missing_source", "50", false, {PreparingLine, NoSourceLine}, NoSourceBox}));

TEST_F(CliCopy, DryRunReportsNamesAndWritesNothing)
{
    WriteFile(src / "Фото.JPG", "1");
    WriteFile(src / "ФОТО.jpg", "2");
    // Already in the target, so README, which converts to the same name, must be reported as
    // "1readme".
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
    // Sorting goes by bytes: README is ASCII and comes before the Cyrillic names, and "ФОТО" comes
    // before "Фото" because О is D0 9E and о is D0 BE. That fixes the positions checked below,
    // whatever order the run reported them in.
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
    // The report names the copy as if the target had been made; the target was passed without a
    // final slash, so one is expected before the name.
    EXPECT_NE(r.out.find(DryRunLine(src.slashed() + "a.txt", target + "/a.txt")), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
