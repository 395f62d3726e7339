#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "copyrun/DirectoryPass.h"
#include "copyrun/DirectoryPassFixture.h"
#include "copyrun/PassControl.h"
#include "copyrun/RunState.h"
#include "support/DirectoryContents.h"
#include "support/FaultyFileSystem.h"
#include "support/PassLines.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST_F(DirectoryPassTest, SourceWithOnlyDotAndDotDot)
{
    ProcessedCount = 7;
    RunPass();
    EXPECT_EQ(Unordered(LinesOfAClosedPass()), Unordered({DirectoryLine("."), DirectoryLine("..")}));
    EXPECT_EQ(ProcessedCount, 0);
    EXPECT_FALSE(WorkRunning);
    EXPECT_TRUE(FileContents(dst.path()).empty());
}

// Everything a pass over a source that gives no entry does.
const std::vector<std::string> EmptySourceEvents{
    "start off", "stop on",  BoxEvent(EmptySourceBox, ErrorCaption, Mb::IconError), LogEvent(EmptySourceLine),
    "start on",  "stop off",
};

TEST_F(DirectoryPassTest, MissingSourceTakesTheOpenFailurePath)
{
    paths.SrcPath = (src / "missing/").string();
    EXPECT_TRUE(CopyThreadFunc(host, paths, SystemFileSystem()).noEntry);
    EXPECT_EQ(host.events(), EmptySourceEvents);
    EXPECT_EQ(ProcessedCount, 0);
}

// A listing that opens but gives no first entry counts as not opened, even
// when the directory holds files.
TEST_F(DirectoryPassTest, ListingWithoutAFirstEntryIsAnEmptySource)
{
    WriteFile(src / "file.txt", "never listed");
    const struct {
        const char* label;
        bool listingFails;
        ListingStep first;
    } cases[] = {
        {"cannot be opened", true, ListingStep::End},
        {"read error at once", false, ListingStep::ReadError},
        {"ends at once", false, ListingStep::End},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingHost caseHost;
        FaultyFileSystem files;
        if (c.listingFails)
            files.listingFails[paths.SrcPath] = std::make_error_code(std::errc::io_error);
        files.script = FaultyFileSystem::Script{{}, c.first};
        ProcessedCount = 5;
        CopyThreadFunc(caseHost, paths, files, {}, false, JobsUnderTest());
        EXPECT_EQ(caseHost.events(), EmptySourceEvents);
        EXPECT_EQ(ProcessedCount, 0);
        EXPECT_FALSE(WorkRunning);
        EXPECT_EQ(files.callsAfterEnd, 0);
    }
    EXPECT_TRUE(FileContents(dst.path()).empty());
}

// A read error ends the pass with its own line; the files listed before it
// are copied and nothing more is read.
TEST_F(DirectoryPassTest, ReadErrorMidListingEndsThePassAfterTheFilesBeforeIt)
{
    for (const char* name : {"Первый.txt", "второй.txt", "третий.txt"})
        WriteFile(src / name, name);
    FaultyFileSystem files;
    files.script = {{FaultyFileSystem::File("Первый.txt"), FaultyFileSystem::File("второй.txt")},
                    ListingStep::ReadError};
    RunPass(files);

    EXPECT_EQ(LinesOfAClosedPass(), std::vector<std::string>{ReadErrorLine});
    EXPECT_EQ(FileContents(dst.path()),
              (std::map<std::string, std::string>{{"pervyj.txt", "Первый.txt"}, {"vtoroj.txt", "второй.txt"}}));
    EXPECT_EQ(ProcessedCount, 2);
    EXPECT_EQ(files.callsAfterEnd, 0) << "read on after the error";
    EXPECT_FALSE(WorkRunning);
}

// Where the system marks files hidden or temporary itself (Windows does,
// whatever the name), a file so marked is skipped like a dot file here.
TEST_F(DirectoryPassTest, EntriesTheSystemMarksHiddenOrTemporaryAreSkipped)
{
    for (const char* name : {"desktop.ini", "Черновик.tmp", "both", "plain.txt"})
        WriteFile(src / name, name);
    FaultyFileSystem files;
    files.script = {{FaultyFileSystem::File("desktop.ini", true), FaultyFileSystem::File("Черновик.tmp", false, true),
                     FaultyFileSystem::File("both", true, true), FaultyFileSystem::File("plain.txt")}};
    RunPass(files);

    EXPECT_EQ(LinesOfAClosedPass(),
              (std::vector<std::string>{HiddenLine("desktop.ini"), HiddenLine("Черновик.tmp"), HiddenLine("both")}));
    EXPECT_EQ(FileContents(dst.path()), (std::map<std::string, std::string>{{"plain.txt", "plain.txt"}}));
    EXPECT_EQ(ProcessedCount, 1);
}

// What the pass gives back is what it did, counted as it went; a front end
// takes its verdict from it. Each file not copied also reaches the host
// with its reason, once its log lines are written.
TEST_F(DirectoryPassTest, OutcomeCountsWhatThePassDid)
{
    const auto directory = [](std::string name, bool hidden = false) {
        return ListedEntry{std::move(name), true, ListedKind::Unknown, hidden, false};
    };
    const auto file = [](std::string name, bool hidden = false, bool temporary = false) {
        return FaultyFileSystem::File(std::move(name), hidden, temporary);
    };
    const std::error_code denied = std::make_error_code(std::errc::permission_denied);
    struct Case {
        const char* label;
        std::vector<ListedEntry> entries;
        ListingStep end;
        std::map<std::string, std::error_code> copyFails;  // by entry name
        PassOutcome expected;
        std::vector<std::pair<std::string, std::error_code>> notCopied;
    };
    const Case cases[] = {
        {"every file copied", {file("a.txt"), file("b.txt")}, ListingStep::End, {}, {.copied = 2}, {}},
        {"skipped entries are no failure",
         {directory("."), file("h", true), file("t", false, true), directory("hd", true), file("a.txt")},
         ListingStep::End,
         {},
         {.copied = 1, .skipped = 4},
         {}},
        {"a refused copy",
         {file("a.txt"), file("b.txt")},
         ListingStep::End,
         {{"a.txt", denied}},
         {.copied = 1, .failed = 1},
         {{"a.txt", denied}}},
        {"a name that converts to nothing (a lone dot, as a faulty listing may give)",
         {file("."), file("a.txt")},
         ListingStep::End,
         {},
         {.copied = 1, .failed = 1},
         {{".", std::make_error_code(std::errc::invalid_argument)}}},
        {"a read error", {file("a.txt")}, ListingStep::ReadError, {}, {.copied = 1, .readError = true}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir caseSrc, caseDst;
        for (const char* name : {"a.txt", "b.txt"})
            WriteFile(caseSrc / name, name);
        RecordingHost caseHost;
        FaultyFileSystem files;
        files.script = FaultyFileSystem::Script{c.entries, c.end};
        for (const auto& [name, reason] : c.copyFails)
            files.copyFails[caseSrc.slashed() + name] = reason;

        EXPECT_EQ(CopyThreadFunc(caseHost, {caseSrc.slashed(), caseDst.slashed()}, files, {}, false, JobsUnderTest()),
                  c.expected);
        const std::vector<std::string> lines = caseHost.lines();
        std::vector<std::pair<std::string, std::error_code>> notCopied;
        for (const RecordingHost::NotCopied& n : caseHost.notCopied()) {
            notCopied.emplace_back(n.name, n.reason);
            ASSERT_GT(n.linesBefore, 0u);
            EXPECT_TRUE(lines[n.linesBefore - 1].ends_with("</error>")) << "reported before its log lines";
        }
        EXPECT_EQ(notCopied, c.notCopied);
    }
}

// A stop asked before the pass sets its running flag is not lost: no entry
// is handed over, not even the first, and the request ends with the pass.
TEST_F(DirectoryPassTest, StopRequestedBeforeThePassHandsOverNothing)
{
    WriteFile(src / "a.txt", "a");
    RequestStop();
    const PassOutcome outcome = RunPass();

    EXPECT_EQ(outcome, (PassOutcome{.stopped = true}));
    EXPECT_TRUE(LinesOfAClosedPass().empty());
    EXPECT_TRUE(FileContents(dst.path()).empty());
    EXPECT_FALSE(StopRequested());
    RunPass();
    EXPECT_EQ(FileContents(dst.path()), (std::map<std::string, std::string>{{"a.txt", "a"}}));
}

// A copy the system refuses, for reasons root never meets on a local disk,
// gets its five-line block and counts as processed; the pass goes on.
TEST_F(DirectoryPassTest, RefusedCopiesAreReportedAndThePassGoesOn)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WriteFile(src / name, name);
    FaultyFileSystem files;
    files.script = {
        {FaultyFileSystem::File("a.txt"), FaultyFileSystem::File("b.txt"), FaultyFileSystem::File("c.txt")}};
    files.copyFails[src.slashed() + "a.txt"] = std::make_error_code(std::errc::io_error);
    files.copyFails[src.slashed() + "c.txt"] = std::make_error_code(std::errc::no_space_on_device);
    RunPass(files);

    std::vector<std::string> expected = FailedCopyBlock(src.slashed() + "a.txt", dst.slashed() + "a.txt");
    const std::vector<std::string> second = FailedCopyBlock(src.slashed() + "c.txt", dst.slashed() + "c.txt");
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(LinesOfAClosedPass(), expected);
    EXPECT_EQ(FileContents(dst.path()), (std::map<std::string, std::string>{{"b.txt", "b.txt"}}));
    EXPECT_EQ(ProcessedCount, 3);
}

// A file system that presses the stop button while its copy is under way.
class StopDuringCopy : public FaultyFileSystem {
public:
    std::error_code CopyToNewName(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                                  const std::atomic<bool>& abandon, std::optional<FileId>* created) override
    {
        ++copies;
        WorkRunning = false;
        return FaultyFileSystem::CopyToNewName(sourcePath, sourceKind, targetPath, abandon, created);
    }
    // With files in flight the stop comes as the first file is begun.
    std::unique_ptr<PendingCopy> BeginCopy(const std::string& sourcePath, ListedKind sourceKind,
                                           const std::string& dstPath, const std::atomic<bool>& abandon) override
    {
        ++copies;
        WorkRunning = false;
        return FaultyFileSystem::BeginCopy(sourcePath, sourceKind, dstPath, abandon);
    }
    int copies = 0;
};

TEST_F(DirectoryPassTest, StopDuringTheFirstFileEndsThePassAfterIt)
{
    for (int i = 0; i < 20; ++i)
        WriteFile(src / ("file" + std::to_string(i)), "content " + std::to_string(i));
    StopDuringCopy target;
    RunPass(target);

    EXPECT_EQ(target.copies, 1);
    const std::map<std::string, std::string> copied = FileContents(dst.path());
    ASSERT_EQ(copied.size(), 1u) << "the copy in hand completes, no further entry is read";
    EXPECT_EQ(copied.begin()->second, "content " + copied.begin()->first.substr(4));
    EXPECT_EQ(ProcessedCount, 1);
    // Only "." or ".." can have come before the first file.
    for (const std::string& line : LinesOfAClosedPass())
        EXPECT_TRUE(line == DirectoryLine(".") || line == DirectoryLine("..")) << line;
}

// The system's file system, counting the names tested.
class CountingFileSystem : public FaultyFileSystem {
public:
    bool NameTaken(const std::string& path) override
    {
        ++namesTested;
        return FaultyFileSystem::NameTaken(path);
    }
    int namesTested = 0;
};

// Hundreds of names that all convert to "foto__.jpg", some of its numbers
// taken before the pass: the files take the free numbers in turn, and each
// costs a few tests, not one more than the file before it.
TEST_F(DirectoryPassTest, ManyNamesOfOneConvertedNameTakeTheFreeNumbersInTurn)
{
    constexpr int Files = 300;
    std::multiset<std::string> contents;
    const std::string marks = " !#$%&'()+,;=@[]^`{}~";  // each converts to "_"
    for (int i = 0; i < Files; ++i) {
        const std::string name = "Фото" + marks.substr(i / marks.size(), 1) + marks.substr(i % marks.size(), 1);
        WriteFile(src / (name + ".jpg"), "photo " + std::to_string(i));
        contents.insert("photo " + std::to_string(i));
    }
    fs::create_directory(dst / "foto__.jpg");
    WriteFile(dst / "2foto__.jpg", "taken");
    WriteFile(dst / "250foto__.jpg", "taken");
    CountingFileSystem files;
    RunPass(files);

    EXPECT_EQ(Unordered(LinesOfAClosedPass()), Unordered({DirectoryLine("."), DirectoryLine("..")}));
    EXPECT_EQ(ProcessedCount, Files);
    std::set<std::string> expectedNames{"foto__.jpg", "2foto__.jpg", "250foto__.jpg"};
    for (int number = 1; expectedNames.size() < Files + 3u; ++number)
        expectedNames.insert(std::to_string(number) + "foto__.jpg");
    EXPECT_EQ(EntryNames(dst.path()), expectedNames);
    fs::remove(dst / "foto__.jpg");
    fs::remove(dst / "2foto__.jpg");
    fs::remove(dst / "250foto__.jpg");
    std::multiset<std::string> copied;
    for (const auto& [name, content] : FileContents(dst.path()))
        copied.insert(content);
    EXPECT_EQ(copied, contents);
    EXPECT_LE(files.namesTested, 3 * Files) << "a search from the plain name for each file would test ~45,000";
}

}  // namespace
