// kalvorin-cli copy -r: a whole tree, each folder a new one under its
// converted name.

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cli/CliProcess.h"
#include "copyrun/RunTexts.h"
#include "support/DirectoryContents.h"
#include "support/PassLines.h"
#include "support/TempDir.h"
#include "support/posix/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

class CliTreeCopy : public testing::Test {
protected:
    // Every folder and file open to all: the unprivileged runs reach them.
    void OpenToAll()
    {
        for (const fs::path& root : {src.path(), dst.path()}) {
            fs::permissions(root, fs::perms::all);
            for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
                if (!e.is_symlink())
                    fs::permissions(e.path(), fs::perms::all);
        }
    }

    // The run as an unprivileged user, so that permissions bind it.
    ProcessResult Run(std::vector<std::string> options)
    {
        options.insert(options.begin(), "copy");
        options.push_back(src.path());
        options.push_back(dst.path());
        ProcessOptions process;
        process.inChild = [] {
            if (!DropToNobody())
                _exit(120);
        };
        return RunProgram(cli.path(), options, process);
    }

    TempDir src, dst;
    const ProgramForNobody cli{KALVORIN_CLI};
};

// The contents of the files below `dir`, with the names of its folders at
// each level: what a tree's copy must give whatever the listing order.
std::multiset<std::string> Contents(const fs::path& dir)
{
    std::multiset<std::string> contents;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            contents.insert(ReadFile(e.path()));
    return contents;
}

// Which of `names` in `dir` is the folder holding the file `marker`.
std::string FolderHolding(const fs::path& dir, const std::set<std::string>& names, const std::string& marker)
{
    for (const std::string& name : names)
        if (fs::is_directory(dir / name) && fs::exists(dir / name / marker))
            return name;
    return {};
}

// Names clash at every level: two folders and a file converting to one name
// at the top, two files in one folder, two in its subfolder. Each gets the
// next number at its own level, each file's bytes land in the copy of its
// own folder, and each folder entered is logged with both paths.
TEST_F(CliTreeCopy, ClashesAtSeveralLevels)
{
    fs::create_directories(src / "Фото" / "Сад");
    fs::create_directory(src / "фото");
    WriteFile(src / "Фото" / "A.txt", "upper");
    WriteFile(src / "Фото" / "a.txt", "lower");
    WriteFile(src / "Фото" / "Сад" / "Б.txt", "b upper");
    WriteFile(src / "Фото" / "Сад" / "б.txt", "b lower");
    WriteFile(src / "фото" / "x.txt", "x");
    WriteFile(src / "ФОТО", "a file");
    OpenToAll();

    const ProcessResult r = Run({"-r"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(EntryNames(dst.path()), (std::set<std::string>{"foto", "1foto", "2foto"}));

    const std::string big = FolderHolding(dst.path(), EntryNames(dst.path()), "sad");
    const std::string small = FolderHolding(dst.path(), EntryNames(dst.path()), "x.txt");
    ASSERT_FALSE(big.empty());
    ASSERT_FALSE(small.empty());
    EXPECT_EQ(EntryNames(dst / big), (std::set<std::string>{"a.txt", "1a.txt", "sad"}));
    EXPECT_EQ(EntryNames(dst / big / "sad"), (std::set<std::string>{"b.txt", "1b.txt"}));
    EXPECT_EQ(Contents(dst / big), (std::multiset<std::string>{"upper", "lower", "b upper", "b lower"}));
    EXPECT_EQ(Contents(dst / small), (std::multiset<std::string>{"x"}));
    std::set<std::string> folders = {big, small};
    std::set<std::string> all = EntryNames(dst.path());
    for (const std::string& f : folders)
        all.erase(f);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(ReadFile(dst / *all.begin()), "a file");

    const std::vector<std::string> lines = OutputLines(r.out);
    for (const std::string& line : {FolderLine(src.slashed() + "Фото/", dst.slashed() + big + "/"),
                                    FolderLine(src.slashed() + "фото/", dst.slashed() + small + "/"),
                                    FolderLine(src.slashed() + "Фото/Сад/", dst.slashed() + big + "/sad/")})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line << " in\n" << r.out;
    EXPECT_EQ(lines.back(), ClosingLine);
}

// A folder's copy is always a new folder: the folders of an earlier run,
// and a file that a folder's name converts to, are taken, and the next
// number is used; nothing of them changes.
TEST_F(CliTreeCopy, NeverMergesIntoWhatIsThere)
{
    fs::create_directory(src / "Docs");
    WriteFile(src / "Docs" / "a.txt", "new");
    fs::create_directory(dst / "docs");
    WriteFile(dst / "docs" / "a.txt", "earlier");
    WriteFile(dst / "1docs", "a file of that name");
    OpenToAll();
    const auto before = SnapshotTree(dst.path());

    ProcessResult r = Run({"--recursive"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    auto after = SnapshotTree(dst.path());
    EXPECT_EQ(ReadFile(dst / "2docs" / "a.txt"), "new");
    after.erase("2docs");
    after.erase("2docs/a.txt");
    EXPECT_EQ(after, before);

    r = Run({"-r"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(ReadFile(dst / "3docs" / "a.txt"), "new");
}

// Hidden folders are skipped with the lines of today, a link to a folder is
// never followed, and a folder that cannot be read is reported with its
// reason: no copy of it is made, and the rest of the tree is copied.
TEST_F(CliTreeCopy, SkipsHiddenLinksAndReportsUnreadableFolders)
{
    fs::create_directories(src / ".git" / "objects");
    WriteFile(src / ".git" / "config", "c");
    fs::create_directory(src / "Открыто");
    WriteFile(src / "Открыто" / ".hidden", "h");
    WriteFile(src / "Открыто" / "file.txt", "open");
    fs::create_directory_symlink(src / "Открыто", src / "Ссылка");
    fs::create_directory(src / "Закрыто");
    WriteFile(src / "Закрыто" / "secret.txt", "secret");
    OpenToAll();
    fs::permissions(src / "Закрыто", fs::perms::none);

    const ProcessResult r = Run({"-r"});
    fs::permissions(src / "Закрыто", fs::perms::all);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.err, "kalvorin-cli: Закрыто: Permission denied\n");
    EXPECT_EQ(EntryNames(dst.path()), (std::set<std::string>{"otkryto"}));
    EXPECT_EQ(EntryNames(dst / "otkryto"), (std::set<std::string>{"file.txt"}));

    const std::string out = r.out;
    for (const std::string& line :
         {HiddenLine(".git"), DirectoryLine(".git"), DirectoryLine("Ссылка"), HiddenLine(".hidden")})
        EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << " in\n" << out;
    std::string block;
    for (const std::string& line : FolderNotReadBlock(src.slashed() + "Закрыто/"))
        block += line + "\n";
    EXPECT_NE(out.find(block), std::string::npos) << out;
}

// The dry run names the same folders and files and fails where the real run
// fails; -v says each folder made as cp -v does, after its log's line.
TEST_F(CliTreeCopy, DryRunAndVerboseAgreeWithTheRun)
{
    fs::create_directories(src / "Верх" / "Низ");
    WriteFile(src / "Верх" / "Низ" / "Файл.txt", "f");
    WriteFile(src / "Верх" / "файл.TXT", "g");
    fs::create_directory(src / "Закрыто");
    fs::create_directory(dst / "verh");
    OpenToAll();
    fs::permissions(src / "Закрыто", fs::perms::none);

    const ProcessResult dry = Run({"-r", "-n"});
    EXPECT_EQ(SnapshotTree(dst.path()).size(), 1u) << "the dry run wrote something";
    const ProcessResult verbose = Run({"-r", "-v"});
    fs::permissions(src / "Закрыто", fs::perms::all);

    EXPECT_EQ(dry.status, 1);
    EXPECT_EQ(verbose.status, 1);
    EXPECT_EQ(dry.err, verbose.err);
    // The dry run's own lines name each copy; without them, and without -v's
    // lines, the two logs are the same.
    const std::string s = src.slashed(), d = dst.slashed();
    const std::vector<std::string> dryOnly = {DryRunLine(s + "Верх/Низ/Файл.txt", d + "1verh/niz/fajl.txt"),
                                              DryRunLine(s + "Верх/файл.TXT", d + "1verh/fajl.txt")};
    const std::vector<std::string> verboseOnly = {"'" + s + "Верх' -> '" + d + "1verh'",
                                                  "'" + s + "Верх/Низ' -> '" + d + "1verh/niz'",
                                                  "'" + s + "Верх/Низ/Файл.txt' -> '" + d + "1verh/niz/fajl.txt'",
                                                  "'" + s + "Верх/файл.TXT' -> '" + d + "1verh/fajl.txt'"};
    std::vector<std::string> dryLines = OutputLines(dry.out);
    std::vector<std::string> verboseLines = OutputLines(verbose.out);
    for (const std::string& line : dryOnly) {
        EXPECT_EQ(std::count(dryLines.begin(), dryLines.end(), line), 1) << line << " in\n" << dry.out;
        std::erase(dryLines, line);
    }
    for (const std::string& line : verboseOnly) {
        EXPECT_EQ(std::count(verboseLines.begin(), verboseLines.end(), line), 1) << line << " in\n" << verbose.out;
        std::erase(verboseLines, line);
    }
    EXPECT_EQ(dryLines, verboseLines);
    // A folder is said as it is made, just before the pass enters it.
    const std::string made = "'" + s + "Верх' -> '" + d + "1verh'\n" + FolderLine(s + "Верх/", d + "1verh/");
    EXPECT_NE(verbose.out.find(made), std::string::npos) << verbose.out;
    EXPECT_EQ(ReadFile(dst / "1verh" / "niz" / "fajl.txt"), "f");
}

// A tree deeper than a path can reach is reported where it gets too deep,
// with the system's reason; what lies above is copied.
TEST_F(CliTreeCopy, TreeDeeperThanThePathLimitIsReported)
{
    const std::string level(100, 'd');
    fs::path deep = src.path();
    std::size_t levels = 0;
    while (deep.string().size() + level.size() + 1 < PATH_MAX - 100) {
        deep /= level;
        ++levels;
    }
    fs::create_directories(deep);
    WriteFile(deep / "bottom.txt", "b");
    WriteFile(src / level / "top.txt", "t");
    OpenToAll();

    const ProcessResult r = Run({"-r"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(r.err.ends_with(": File name too long\n")) << r.err;
    EXPECT_EQ(OutputLines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(ReadFile(dst / std::string(50, 'd') / "top.txt"), "t");  // cut to the default length
    EXPECT_EQ(OutputLines(r.out).back(), ClosingLine);
    EXPECT_GT(levels, 3u);
}

// Without -r nothing changes: a folder is skipped with today's line.
TEST_F(CliTreeCopy, WithoutTheOptionFoldersAreSkipped)
{
    fs::create_directory(src / "Папка");
    WriteFile(src / "Папка" / "a.txt", "a");
    OpenToAll();
    const ProcessResult r = Run({});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(DirectoryLine("Папка") + "\n"), std::string::npos);
    EXPECT_TRUE(EntryNames(dst.path()).empty());
}

}  // namespace
