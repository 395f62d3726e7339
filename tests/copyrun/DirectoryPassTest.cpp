#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "copyrun/DirectoryPass.h"
#include "copyrun/PassControl.h"
#include "copyrun/RunState.h"
#include "support/DirectoryContents.h"
#include "support/FaultyFileSystem.h"
#include "support/PassLines.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#ifndef _WIN32
#include "support/Unprivileged.h"
#endif

namespace fs = std::filesystem;

namespace {

// The lines of a pass without their order, for sources whose entries come
// in the file system's order.
std::multiset<std::string> Unordered(const std::vector<std::string>& lines)
{
    return {lines.begin(), lines.end()};
}

// A pass over `src` into `dst`, driven through the recording window; every
// pass must leave its source exactly as it was.
class DirectoryPassTest : public ::testing::Test {
protected:
    void SetUp() override { MaxFNameLen = 50; }

    PassOutcome RunPass(TargetWriter& target = DiskTarget(), FileSystem& files = SystemFileSystem())
    {
        const auto before = SnapshotTree(src.path());
        const PassOutcome outcome = CopyThreadFunc(host, paths, target, files);
        EXPECT_EQ(SnapshotTree(src.path()), before) << "the source changed";
        return outcome;
    }

    // The pass switches the buttons first and last, and ends with its
    // closing line; gives the lines in between.
    std::vector<std::string> LinesOfAClosedPass() const
    {
        const std::vector<std::string> events = host.events();
        EXPECT_GE(events.size(), 5u);
        if (events.size() < 5)
            return {};
        EXPECT_EQ(events[0], "start off");
        EXPECT_EQ(events[1], "stop on");
        EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
                  (std::vector<std::string>{"start on", "stop off", LogEvent(ClosingLine)}));
        std::vector<std::string> lines;
        for (auto it = events.begin() + 2; it != events.end() - 3; ++it) {
            EXPECT_EQ(it->rfind("log ", 0), 0u) << *it;
            lines.push_back(it->substr(4));
        }
        return lines;
    }

    TempDir src;
    TempDir dst;
    RunPaths paths{src.slashed(), dst.slashed()};
    RecordingHost host;
};

TEST_F(DirectoryPassTest, SourceWithOnlyDotAndDotDot)
{
    ProcessedCount = 7;
    RunPass();
    EXPECT_EQ(Unordered(LinesOfAClosedPass()), Unordered({DirectoryLine("."), DirectoryLine("..")}));
    EXPECT_EQ(ProcessedCount, 0);
    EXPECT_FALSE(WorkRunning);
    EXPECT_TRUE(FileContents(dst.path()).empty());
}

#ifndef _WIN32
// POSIX only: a leading dot hides, and a link to a directory; on Windows, RunOnWindowsTest.
TEST_F(DirectoryPassTest, CopiesFilesAndSkipsHiddenEntriesAndDirectories)
{
    WriteFile(src / "Фото.JPG", "photo");
    WriteFile(src / "README", "read me");
    WriteFile(src / ".hidden", "secret");
    fs::create_directory(src / ".hidden-dir");
    fs::create_directory(src / "Папка");
    WriteFile(src / "Папка" / "inner.txt", "never copied");
    fs::create_directory(src / "Папка" / "deeper");
    WriteFile(src / "Папка" / "deeper" / "deep.txt", "never copied");
    fs::create_directory_symlink(src / "Папка", src / "link-to-dir");

    RunPass();

    const std::vector<std::string> lines = LinesOfAClosedPass();
    EXPECT_EQ(Unordered(lines),
              Unordered({DirectoryLine("."), DirectoryLine(".."), HiddenLine(".hidden"), HiddenLine(".hidden-dir"),
                         DirectoryLine(".hidden-dir"), DirectoryLine("Папка"), DirectoryLine("link-to-dir")}));
    // A hidden directory gets both lines, the hidden one first.
    const auto hidden = std::find(lines.begin(), lines.end(), HiddenLine(".hidden-dir"));
    ASSERT_NE(hidden, lines.end());
    ASSERT_NE(hidden + 1, lines.end());
    EXPECT_EQ(*(hidden + 1), DirectoryLine(".hidden-dir"));

    EXPECT_EQ(FileContents(dst.path()),
              (std::map<std::string, std::string>{{"foto.jpg", "photo"}, {"readme", "read me"}}));
    EXPECT_EQ(ProcessedCount, 2);
}
#endif

// Everything a pass over a source that gives no entry does.
const std::vector<std::string> EmptySourceEvents{
    "start off", "stop on",  BoxEvent(EmptySourceBox, ErrorCaption, Mb::IconError), LogEvent(EmptySourceLine),
    "start on",  "stop off",
};

TEST_F(DirectoryPassTest, MissingSourceTakesTheOpenFailurePath)
{
    paths.SrcPath = (src / "missing/").string();
    EXPECT_TRUE(CopyThreadFunc(host, paths, DiskTarget()).noEntry);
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
        files.listingFails = c.listingFails;
        files.script = FaultyFileSystem::Script{{}, c.first};
        DiskTargetWriter target(files);
        ProcessedCount = 5;
        CopyThreadFunc(caseHost, paths, target, files);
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
    DiskTargetWriter target(files);
    RunPass(target, files);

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
    DiskTargetWriter target(files);
    RunPass(target, files);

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
        {"a base that converts to nothing",
         {file(".txt"), file("a.txt")},
         ListingStep::End,
         {},
         {.copied = 1, .failed = 1},
         {{".txt", std::make_error_code(std::errc::invalid_argument)}}},
        {"a read error", {file("a.txt")}, ListingStep::ReadError, {}, {.copied = 1, .readError = true}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir caseSrc, caseDst;
        for (const char* name : {"a.txt", "b.txt", ".txt"})
            WriteFile(caseSrc / name, name);
        RecordingHost caseHost;
        FaultyFileSystem files;
        files.script = FaultyFileSystem::Script{c.entries, c.end};
        for (const auto& [name, reason] : c.copyFails)
            files.copyFails[caseSrc.slashed() + name] = reason;
        DiskTargetWriter target(files);

        EXPECT_EQ(CopyThreadFunc(caseHost, {caseSrc.slashed(), caseDst.slashed()}, target, files), c.expected);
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
    DiskTargetWriter target(files);
    RunPass(target, files);

    std::vector<std::string> expected = FailedCopyBlock(src.slashed() + "a.txt", dst.slashed() + "a.txt");
    const std::vector<std::string> second = FailedCopyBlock(src.slashed() + "c.txt", dst.slashed() + "c.txt");
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(LinesOfAClosedPass(), expected);
    EXPECT_EQ(FileContents(dst.path()), (std::map<std::string, std::string>{{"b.txt", "b.txt"}}));
    EXPECT_EQ(ProcessedCount, 3);
}

// A writer that presses the stop button while its copy is under way.
class StopDuringCopy : public TargetWriter {
public:
    bool NameTaken(const std::string& targetPath) override { return DiskTarget().NameTaken(targetPath); }
    std::error_code Copy(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                         std::optional<FileId>& created) override
    {
        ++copies;
        WorkRunning = false;
        return DiskTarget().Copy(sourcePath, sourceKind, targetPath, created);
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

#ifndef _WIN32
// POSIX only: modes and an unprivileged user.
// A file that cannot be read gets the five-line block and is counted; the
// others are copied. Permissions bind root in no way, so the pass runs as an
// unprivileged user; that user's copies also show that the finished file is
// linked in without any privilege.
TEST_F(DirectoryPassTest, UnreadableFileIsLoggedCountedAndSkipped)
{
    WriteFile(src / "Секрет.txt", "secret");
    WriteFile(src / "open.txt", "open");
    ASSERT_EQ(chmod((src / "Секрет.txt").c_str(), 0), 0);
    fs::permissions(src.path(), fs::perms::all);
    fs::permissions(dst.path(), fs::perms::all);
    const auto before = SnapshotTree(src.path());

    const std::optional<std::string> report = RunUnprivileged([this] {
        CopyThreadFunc(host, paths, DiskTarget());
        std::string out = std::to_string(ProcessedCount) + "\n";
        for (const std::string& line : LinesOfAClosedPass())
            out += line + "\n";
        return out;
    });
    ASSERT_TRUE(report);

    std::istringstream in(*report);
    std::string count;
    std::getline(in, count);
    EXPECT_EQ(count, "2");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line != DirectoryLine(".") && line != DirectoryLine(".."))
            lines.push_back(line);
    EXPECT_EQ(lines, FailedCopyBlock(src.slashed() + "Секрет.txt", dst.slashed() + "sekret.txt"));
    EXPECT_EQ(FileContents(dst.path()), (std::map<std::string, std::string>{{"open.txt", "open"}}));
    EXPECT_EQ(SnapshotTree(src.path()), before);
}
#endif

#ifndef _WIN32
// POSIX only: modes; on Windows, Win32FileSystemTest.CopyKeepsTheReadOnlyMark.
TEST_F(DirectoryPassTest, ReadOnlyFileIsCopied)
{
    WriteFile(src / "Только чтение.txt", "read only");
    ASSERT_EQ(chmod((src / "Только чтение.txt").c_str(), 0444), 0);
    RunPass();
    EXPECT_EQ(FileContents(dst.path()), (std::map<std::string, std::string>{{"tolqko_chtenie.txt", "read only"}}));
    EXPECT_EQ(fs::status(dst / "tolqko_chtenie.txt").permissions(), fs::perms(0444));
    EXPECT_EQ(ProcessedCount, 1);
}
#endif

#ifndef _WIN32
// POSIX only: FIFOs.
// A FIFO is no file to copy: the pass must not wait for a writer.
TEST_F(DirectoryPassTest, FifoInTheSourceFailsWithoutBlocking)
{
    ASSERT_EQ(mkfifo((src / "Канал").c_str(), 0666), 0);
    WriteFile(src / "after.txt", "after");
    RunPass();

    std::vector<std::string> lines = LinesOfAClosedPass();
    std::erase_if(lines, [](const std::string& l) { return l == DirectoryLine(".") || l == DirectoryLine(".."); });
    EXPECT_EQ(lines, FailedCopyBlock(src.slashed() + "Канал", dst.slashed() + "kanal"));
    EXPECT_EQ(FileContents(dst.path()), (std::map<std::string, std::string>{{"after.txt", "after"}}));
    EXPECT_EQ(ProcessedCount, 2);
}
#endif

#ifndef _WIN32
// POSIX only: links, which a test cannot make on Windows.
// Any entry under the first candidate counts as taken, so the file goes to
// the first numbered name instead of failing.
TEST_F(DirectoryPassTest, DirectoryAndDanglingLinkUnderTheFirstCandidate)
{
    WriteFile(src / "Фото.JPG", "photo");
    WriteFile(src / "README", "read me");
    fs::create_directory(dst / "foto.jpg");
    fs::create_symlink(dst / "nowhere", dst / "readme");
    RunPass();

    std::vector<std::string> lines = LinesOfAClosedPass();
    EXPECT_EQ(Unordered(lines), Unordered({DirectoryLine("."), DirectoryLine("..")}));
    EXPECT_EQ(ReadFile(dst / "1foto.jpg"), "photo");
    EXPECT_EQ(ReadFile(dst / "1readme"), "read me");
    EXPECT_TRUE(fs::is_directory(dst / "foto.jpg"));
    EXPECT_TRUE(fs::is_symlink(dst / "readme"));
    EXPECT_EQ(ProcessedCount, 2);
}
#endif

#ifndef _WIN32
// POSIX only: two names that differ in case alone.
TEST_F(DirectoryPassTest, LaterPassesTakeTheNextNumbers)
{
    WriteFile(src / "Фото.JPG", "photo");
    WriteFile(src / "фото.jpg", "photo 2");
    for (int pass = 0; pass < 3; ++pass)
        RunPass();

    const std::map<std::string, std::string> copied = FileContents(dst.path());
    std::set<std::string> names;
    std::multiset<std::string> contents;
    for (const auto& [name, content] : copied) {
        names.insert(name);
        contents.insert(content);
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"foto.jpg", "1foto.jpg", "2foto.jpg", "3foto.jpg", "4foto.jpg", "5foto.jpg"}));
    EXPECT_EQ(contents, (std::multiset<std::string>{"photo", "photo", "photo", "photo 2", "photo 2", "photo 2"}));
    EXPECT_EQ(ProcessedCount, 2) << "each pass counts afresh";
}
#endif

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
    DiskTargetWriter target(files);
    RunPass(target, files);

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

#ifndef _WIN32
// POSIX only in this size, which Wine lists too slowly; on Windows,
// RunOnWindowsTest.RunIntoItsOwnSourceCopiesEachOriginalOnce.
// A listing under way meets files created meanwhile; a pass into its own
// source must not copy its copies again. Every file that was there at the
// start is copied exactly once.
TEST_F(DirectoryPassTest, SourceAsTargetCopiesEachOriginalOnce)
{
    constexpr int Pairs = 1500;
    std::map<std::string, std::string> expected;
    for (int i = 0; i < Pairs; ++i) {
        const std::string n = std::to_string(i);
        WriteFile(src / ("Файл " + n + ".txt"), "cyrillic " + n);
        WriteFile(src / ("done_" + n + ".txt"), "converted " + n);
        expected["Файл " + n + ".txt"] = "cyrillic " + n;
        expected["fajl_" + n + ".txt"] = "cyrillic " + n;
        expected["done_" + n + ".txt"] = "converted " + n;
        expected["1done_" + n + ".txt"] = "converted " + n;
    }
    paths.DstPath = paths.SrcPath;
    CopyThreadFunc(host, paths, DiskTarget());

    EXPECT_EQ(Unordered(LinesOfAClosedPass()), Unordered({DirectoryLine("."), DirectoryLine("..")}));
    EXPECT_EQ(ProcessedCount, 2 * Pairs);
    EXPECT_EQ(FileContents(src.path()), expected);
}
#endif

#ifndef _WIN32
// POSIX only: links, which a test cannot make on Windows.
// The same directory reached by another spelling of its path is still the
// same directory.
TEST_F(DirectoryPassTest, SourceAsTargetThroughALink)
{
    constexpr int Files = 3000;
    for (int i = 0; i < Files; ++i)
        WriteFile(src / ("f" + std::to_string(i)), std::to_string(i));
    fs::create_directory_symlink(src.path(), dst / "alias");
    paths.DstPath = (dst / "alias/").string();
    CopyThreadFunc(host, paths, DiskTarget());

    EXPECT_EQ(ProcessedCount, Files);
    EXPECT_EQ(FileContents(src.path()).size(), 2u * Files);
    for (int i = 0; i < Files; ++i)
        EXPECT_EQ(ReadFile(src / ("1f" + std::to_string(i))), std::to_string(i));
}
#endif

}  // namespace
