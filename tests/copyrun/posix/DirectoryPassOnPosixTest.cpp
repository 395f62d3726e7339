// The directory pass on POSIX: what only a POSIX system can hold or a test
// make there (modes, FIFOs, links, a leading dot that hides) and what Wine
// lists too slowly; each case says its Windows counterpart where it has one.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "copyrun/DirectoryPassFixture.h"
#include "support/posix/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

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
        CopyThreadFunc(host, paths, SystemFileSystem(), {}, false, JobsUnderTest());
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
    CopyThreadFunc(host, paths, SystemFileSystem(), {}, false, JobsUnderTest());

    EXPECT_EQ(Unordered(LinesOfAClosedPass()), Unordered({DirectoryLine("."), DirectoryLine("..")}));
    EXPECT_EQ(ProcessedCount, 2 * Pairs);
    EXPECT_EQ(FileContents(src.path()), expected);
}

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
    CopyThreadFunc(host, paths, SystemFileSystem(), {}, false, JobsUnderTest());

    EXPECT_EQ(ProcessedCount, Files);
    EXPECT_EQ(FileContents(src.path()).size(), 2u * Files);
    for (int i = 0; i < Files; ++i)
        EXPECT_EQ(ReadFile(src / ("1f" + std::to_string(i))), std::to_string(i));
}

}  // namespace
