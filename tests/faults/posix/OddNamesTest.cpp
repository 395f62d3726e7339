// Names a pass must survive: bytes that are not UTF-8, names whose converted
// form is longer than the file system allows, and one directory with a
// hundred thousand entries.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "copyrun/DirectoryPass.h"
#include "copyrun/RunState.h"
#include "faults/CliPass.h"
#include "faults/TreeChanges.h"
#include "support/DirectoryContents.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string Repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The source is read through the bytes the listing gave, whatever they
// are; each byte that is not UTF-8 becomes one "_" in the target name.
TEST(OddNames, NamesThatAreNotUtf8AreCopiedByTheirOwnBytes)
{
    const std::map<std::string, std::string> targetOf{
        {"\xff\xfe.txt", "1__.txt"},                    // "__.txt" is taken
        {"caf\xe9 cr\xe8me.txt", "caf__cr_me.txt"},     // Latin-1
        {"\xc0\xaf", "__"},                             // overlong "/"
        {"\xed\xa0\x80x", "___x"},                      // a surrogate
        {"end\xd0", "end_"},                            // cut off at the end
        {"\xd0\xa4\xd0.bin", "f_.bin"},                 // cut off after a letter
        {"a.\xff", "a._"},                              // in the extension
        {"\xf4\x90\x80\x80", "____"},                   // past U+10FFFF
        {"\x01\x1f ctl", "___ctl"},                     // control characters
        {"перевод\nстроки.txt", "perevod_stroki.txt"},  // a line break
    };
    TempDir src, dst;
    std::map<std::string, std::string> expected;
    for (const auto& [name, target] : targetOf) {
        WriteFile(src / name, "content of " + target);
        expected[target] = "content of " + target;
    }
    WriteFile(dst / "__.txt", "already here");
    const Tree sourceBefore = SnapshotTree(src.path());
    const Tree targetBefore = SnapshotTree(dst.path());

    const ProcessResult r = RunCopy({src.path(), dst.path()});

    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(PassBody(r, src.slashed(), dst.slashed()), std::vector<std::string>{});
    EXPECT_TRUE(SnapshotTree(src.path()) == sourceBefore) << "the source changed";
    const Tree targetAfter = SnapshotTree(dst.path());
    ExpectEntriesKept(targetBefore, targetAfter);
    EXPECT_EQ(NewEntries(targetBefore, targetAfter), expected);
}

// Names of 255 bytes, the most a name may have. A Russian letter of two
// bytes can become four letters, so the converted name may be twice as long
// as any file system allows: that copy fails with its block, like any other.
struct LongNameRun {
    const char* label;
    std::string maxLength;
    // Source name and target name: of each file copied, and of each copy that fails.
    std::map<std::string, std::string> copied;
    std::map<std::string, std::string> failed;
};

void PrintTo(const LongNameRun& run, std::ostream* os)
{
    *os << run.label;
}

const std::string LongBase = Repeated("щ", 127) + "a";              // 255 bytes, converts to 509
const std::string LongExtension = "a." + Repeated("щ", 126) + "b";  // extension of 505 after conversion
const std::string LongAscii(255, 'z');                              // its name is taken in the target

class LongNames : public ::testing::TestWithParam<LongNameRun> {};

TEST_P(LongNames, TooLongForTheFileSystemIsReportedNotFatal)
{
    const LongNameRun& run = GetParam();
    TempDir src, dst;
    for (const std::string& name : {LongBase, LongExtension, LongAscii})
        WriteFile(src / name, "content of " + name.substr(0, 10));
    WriteFile(dst / LongAscii, "already here");
    const Tree sourceBefore = SnapshotTree(src.path());
    const Tree targetBefore = SnapshotTree(dst.path());

    const ProcessResult r = RunCopy({"--max-length", run.maxLength, src.path(), dst.path()});

    std::multiset<std::string> expectedLog;
    for (const auto& [name, target] : run.failed)
        expectedLog.insert(Joined(FailedCopyBlock(src.slashed() + name, dst.slashed() + target)));
    EXPECT_EQ(LogItems(PassBody(r, src.slashed(), dst.slashed())), expectedLog);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(SnapshotTree(src.path()) == sourceBefore) << "the source changed";
    const Tree targetAfter = SnapshotTree(dst.path());
    ExpectEntriesKept(targetBefore, targetAfter);
    std::map<std::string, std::string> expectedCopies;
    for (const auto& [name, target] : run.copied)
        expectedCopies[target] = "content of " + name.substr(0, 10);
    EXPECT_EQ(NewEntries(targetBefore, targetAfter), expectedCopies);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongNames,
                         ::testing::Values(LongNameRun{"no_cut",
                                                       "100000",
                                                       {},
                                                       {{LongBase, Repeated("shch", 127) + "a"},
                                                        {LongExtension, "a." + Repeated("shch", 126) + "b"},
                                                        {LongAscii, "1" + LongAscii}}},
                                           LongNameRun{"cut_at_50",
                                                       "50",
                                                       {{LongBase, Repeated("shch", 12) + "sh"},
                                                        {LongAscii, std::string(50, 'z')}},
                                                       {{LongExtension, "a." + Repeated("shch", 126) + "b"}}}),
                         ::testing::PrintToStringParamName());

// One directory of a hundred thousand entries: each file is copied once and
// counted once, and nothing else is logged.
TEST(ManyEntries, HundredThousandInOneDirectory)
{
    constexpr int Count = 100'000;
    TempDir src, dst;
    for (int i = 0; i < Count; ++i)
        WriteFile(src / ("Файл " + std::to_string(i)), std::to_string(i));
    WriteFile(dst / "fajl_0", "already here");
    const Tree sourceBefore = SnapshotTree(src.path());
    RecordingHost host;
    MaxFNameLen = 50;

    CopyThreadFunc(host, {src.slashed(), dst.slashed()}, SystemFileSystem(), {}, false, JobsUnderTest());

    EXPECT_TRUE(SnapshotTree(src.path()) == sourceBefore) << "the source changed";
    EXPECT_EQ(ProcessedCount, Count);
    const std::vector<std::string> lines = host.lines();
    EXPECT_EQ(std::multiset<std::string>(lines.begin(), lines.end()),
              (std::multiset<std::string>{DirectoryLine("."), DirectoryLine(".."), ClosingLine}));
    // A file copied twice would show under a numbered name as well.
    std::set<std::string> expectedNames{"1fajl_0"};
    for (int i = 0; i < Count; ++i)
        expectedNames.insert("fajl_" + std::to_string(i));
    EXPECT_TRUE(EntryNames(dst.path()) == expectedNames) << "a file is missing, or copied more than once";
    EXPECT_EQ(ReadFile(dst / "fajl_0"), "already here");
    EXPECT_EQ(ReadFile(dst / "1fajl_0"), "0");
}

}  // namespace
