// kalvorin-cli rename: every entry renamed in place, never replacing
// anything, and undo puts every name back.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliProcess.h"
#include "support/DirectoryContents.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class CliRename : public testing::Test {
protected:
    ProcessResult Rename(std::vector<std::string> options)
    {
        options.insert(options.begin(), "rename");
        options.push_back(dir.path());
        return RunProgram(KALVORIN_CLI, options);
    }
    ProcessResult Undo(std::vector<std::string> options = {})
    {
        options.insert(options.begin(), "undo");
        options.push_back(map.string());
        return RunProgram(KALVORIN_CLI, options);
    }

    // Clashes in the top folder and in a folder below, names a copy keeps as
    // they are, a tab and a byte that is not UTF-8, hidden entries.
    void FillTree()
    {
        WriteFile(dir / "Фото.JPG", "upper");
        WriteFile(dir / "фото.jpg", "lower");
        WriteFile(dir / "foto.jpg", "already in form");
        WriteFile(dir / "a\tb\xFF.txt", "awkward");
        WriteFile(dir / ".hidden", "h");
        fs::create_directories(dir / "Папка" / "Внутри");
        WriteFile(dir / "Папка" / "Отчёт.DOC", "1");
        WriteFile(dir / "Папка" / "отчёт.doc", "2");
        WriteFile(dir / "Папка" / "Внутри" / "Ё", "3");
        fs::create_directory(dir / ".git");
        WriteFile(dir / ".git" / "Конфиг", "c");
    }

    TempDir dir, maps;
    fs::path map = maps / "rename.map";
};

// Each entry takes the name a copy would give it, numbered when another
// entry has it; a folder after its contents; hidden entries stay; and undo
// puts back every name, content and mode as they were, and every folder's
// own last-write time.
TEST_F(CliRename, RenamesInPlaceAndUndoPutsEveryNameBack)
{
    FillTree();
    const auto before = SnapshotTree(dir.path());
    const auto times = FolderTimes(dir.path());
    const ProcessResult r = Rename({"-r", "--map", map.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(EntryNames(dir.path()),
              (std::set<std::string>{"foto.jpg", "1foto.jpg", "2foto.jpg", "a_b_.txt", ".hidden", "papka", ".git"}));
    EXPECT_EQ(ReadFile(dir / "foto.jpg"), "already in form");
    EXPECT_EQ(EntryNames(dir / "papka"), (std::set<std::string>{"otchjot.doc", "1otchjot.doc", "vnutri"}));
    EXPECT_EQ(EntryNames(dir / "papka" / "vnutri"), (std::set<std::string>{"jo"}));
    EXPECT_EQ(EntryNames(dir / ".git"), (std::set<std::string>{"Конфиг"}));

    const ProcessResult undo = Undo();
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.err, "");
    EXPECT_EQ(SnapshotTree(dir.path()), before);
    EXPECT_EQ(FolderTimes(dir.path()), times) << "a folder's own time was not put back";
}

// The dry run renames nothing and names the renames the real run makes, as
// -v names them; so does undo's dry run.
TEST_F(CliRename, DryRunNamesWhatTheRunDoes)
{
    FillTree();
    const auto before = SnapshotTree(dir.path());
    const ProcessResult dry = Rename({"-r", "-n"});
    EXPECT_EQ(SnapshotTree(dir.path()), before);
    const ProcessResult real = Rename({"-r", "-v", "--map", map.string()});
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(real.status, 0);
    EXPECT_EQ(dry.out, real.out);
    EXPECT_EQ(std::count(real.out.begin(), real.out.end(), '\n'), 8) << real.out;
    EXPECT_NE(real.out.find("renamed '" + (dir / "Папка").string() + "' -> '" + (dir / "papka").string() + "'\n"),
              std::string::npos)
        << real.out;

    const auto renamed = SnapshotTree(dir.path());
    const ProcessResult undoDry = Undo({"-n"});
    EXPECT_EQ(SnapshotTree(dir.path()), renamed);
    const ProcessResult undo = Undo();
    EXPECT_EQ(undoDry.status, undo.status);
    EXPECT_EQ(undoDry.out, undo.out);
    EXPECT_EQ(undoDry.err, undo.err);
    EXPECT_EQ(SnapshotTree(dir.path()), before);
}

// A name the entry's own hard link or a link to it holds is still another
// entry's here: the rename takes the next number, and the dry run says so.
TEST_F(CliRename, ANameALinkToTheEntryHoldsIsTaken)
{
    WriteFile(dir / "IMG.JPG", "photo");
    fs::create_hard_link(dir / "IMG.JPG", dir / "img.jpg");
    WriteFile(dir / "DOC.TXT", "text");
    fs::create_symlink("DOC.TXT", dir / "doc.txt");
    const ProcessResult dry = Rename({"-n"});
    const ProcessResult real = Rename({"-v"});
    EXPECT_EQ(real.status, 0) << real.err;
    EXPECT_EQ(dry.out, real.out);
    EXPECT_EQ(EntryNames(dir.path()), (std::set<std::string>{"img.jpg", "1img.jpg", "doc.txt", "1doc.txt"}));
    EXPECT_EQ(ReadFile(dir / "img.jpg"), "photo");
    EXPECT_EQ(fs::read_symlink(dir / "doc.txt"), "DOC.TXT");
}

// Without -r folders keep their names and contents.
TEST_F(CliRename, WithoutTheOptionFoldersStay)
{
    FillTree();
    ASSERT_EQ(Rename({}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "Папка" / "Отчёт.DOC"));
    EXPECT_TRUE(fs::exists(dir / "1foto.jpg"));
}

}  // namespace
