// kalvorin-cli.exe copy -r, --map, rename and undo by Windows' own rules:
// folders get names Windows keeps as made, links into folders are never
// followed, a rename never replaces, and undo takes everything back.

#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <windows.h>

#include <gtest/gtest.h>

#include "cli/CliProcess.h"
#include "cli/RunMap.h"
#include "copyrun/RunTexts.h"
#include "platform/Utf8Path.h"
#include "support/DirectoryContents.h"
#include "support/TempDir.h"
#include "support/win32/ExactNames.h"

namespace fs = std::filesystem;

namespace {

void MakeFolderExactly(const fs::path& dir, const std::string& name)
{
    ASSERT_TRUE(CreateDirectoryW(ExactPath(dir, name).c_str(), nullptr)) << name << ": " << GetLastError();
}

// The entry `name` (UTF-8) of `dir`, as std::filesystem takes a path.
fs::path In(const fs::path& dir, const std::string& name)
{
    return PathOf(Utf8(dir) + "\\" + name);
}

// Removes the folder `name` of `dir` and the files in it by their exact
// names, which the C++ library's removal would read otherwise.
void RemoveFolderExactly(const fs::path& dir, const std::string& name)
{
    RemoveFilesExactly(In(dir, name));
    RemoveDirectoryW(ExactPath(dir, name).c_str());
}

// A folder named as a device, one whose name ends in a dot, one in a dot
// and a space, and a plain one, each holding a file: a tree's copy gives
// each folder the name Windows keeps as made ("con" is a device's, so
// taken: the next number), the map names each entry made, and undo takes
// the copy back, leaving the target and its folders' times as they were.
TEST(CliTreeOnWindows, FoldersGetNamesWindowsKeepsAndUndoTakesThemBack)
{
    TempDir src, dst, maps;
    const std::map<std::string, std::string> folders = {
        {"con", "1con"}, {"точка.", "tochka_"}, {"a. ", "a__"}, {"Папка", "papka"}};
    for (const auto& [name, converted] : folders) {
        MakeFolderExactly(src.path(), name);
        WriteExactly(src.path(), name + "\\Файл.txt", name);
    }
    fs::create_directory(dst / "kept");
    WriteFile(dst / "kept" / "old.txt", "old");
    const auto before = SnapshotTree(dst.path());
    const auto times = FolderTimes(dst.path());
    const std::string map = Utf8(maps / "run.map");

    const ProcessResult r = RunCli({"copy", "-r", "--map", map, Utf8(src.path()), Utf8(dst.path())});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    std::map<std::string, std::string> made{{"kept", "<dir>"}};
    for (const auto& [name, converted] : folders) {
        made[converted] = "<dir>";
        EXPECT_EQ(ExactContents(In(dst.path(), converted)), (std::map<std::string, std::string>{{"fajl.txt", name}}))
            << name;
        EXPECT_NE(r.out.find(FolderLine(src.slashed() + name + "\\", dst.slashed() + converted + "\\")),
                  std::string::npos)
            << name << " in\n"
            << r.out;
    }
    EXPECT_EQ(ExactContents(dst.path()), made);

    // The map names each folder and file made, in UTF-8, by its full path.
    std::string error;
    const auto rows = ReadMap(ReadFile(PathOf(map)), error);
    ASSERT_TRUE(rows) << error;
    std::map<std::string, std::string> mapped;
    for (const MapRow& row : *rows)
        if (row.kind != MapKind::FolderTime)
            mapped[row.target.substr(dst.slashed().size())] = row.source.substr(src.slashed().size());
    for (const auto& [name, converted] : folders) {
        EXPECT_EQ(mapped[converted], name);
        EXPECT_EQ(mapped[converted + "\\fajl.txt"], name + "\\Файл.txt");
    }
    EXPECT_EQ(mapped.size(), 2 * folders.size());

    const ProcessResult dry = RunCli({"undo", "-n", map});
    EXPECT_EQ(ExactContents(dst.path()), made) << "the dry run removed something";
    const ProcessResult undo = RunCli({"undo", map});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.err, "");
    EXPECT_EQ(dry.status, undo.status);
    EXPECT_EQ(dry.out, undo.out);
    EXPECT_EQ(SnapshotTree(dst.path()), before);
    EXPECT_EQ(FolderTimes(dst.path()), times);

    for (const auto& [name, converted] : folders)
        RemoveFolderExactly(src.path(), name);
}

// A link or a junction to a folder is never followed into: it is skipped
// with the line of any folder a run does not enter.
TEST(CliTreeOnWindows, LinksToFoldersAreNotFollowed)
{
    TempDir src, dst, elsewhere;
    WriteFile(elsewhere / "secret.txt", "not to be copied");
    fs::create_directory(src / "Папка");
    WriteFile(src / "Папка" / "a.txt", "a");
    const std::wstring link = ExactPath(src.path(), "Ссылка");
    // Wine says it made one, and makes none.
    if (!CreateSymbolicLinkW(link.c_str(), elsewhere.path().wstring().c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
        GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES ||
        !(GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT))
        GTEST_SKIP() << "no link to a folder can be made here";

    const ProcessResult r = RunCli({"copy", "-r", Utf8(src.path()), Utf8(dst.path())});
    RemoveDirectoryW(link.c_str());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ExactContents(dst.path()), (std::map<std::string, std::string>{{"papka", "<dir>"}}));
    EXPECT_NE(r.out.find(DirectoryLine("Ссылка") + "\n"), std::string::npos) << r.out;
}

// A tree deeper than MAX_PATH is copied whole: every path reaches the system
// as a long path.
TEST(CliTreeOnWindows, TreesPastMaxPathAreCopied)
{
    TempDir src, dst;
    const std::string level(60, 'd');
    std::string relative, copied;
    for (int depth = 0; depth < 6; ++depth) {
        relative += (relative.empty() ? "" : "\\") + level;
        copied += (copied.empty() ? "" : "\\") + std::string(50, 'd');  // cut to the default length
        MakeFolderExactly(src.path(), relative);
    }
    WriteExactly(src.path(), relative + "\\bottom.txt", "b");
    ASSERT_GT(Utf8(src.path()).size() + relative.size(), std::size_t{MAX_PATH});

    const ProcessResult r = RunCli({"copy", "-r", Utf8(src.path()), Utf8(dst.path())});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadExactly(dst.path(), copied + "\\bottom.txt"), "b");
}

// Each entry is renamed to its converted name: one that differs only in the
// case of its letters is the entry's own name, never numbered; one that
// another entry holds is never replaced, and the next number is taken.
// Undo puts every name back, and every folder's time.
TEST(CliTreeOnWindows, RenameNeverReplacesAndUndoPutsEveryNameBack)
{
    TempDir dir, maps;
    WriteFile(dir / "Фото.JPG", "photo");
    WriteFile(dir / "foto.jpg", "already in form");
    WriteFile(dir / "IMG.JPG", "case only");
    fs::create_directories(In(dir.path(), "Папка\\Внутри"));
    WriteFile(In(dir.path(), "Папка\\Отчёт.DOC"), "1");
    WriteFile(In(dir.path(), "Папка\\Внутри\\Ё"), "2");
    const auto before = SnapshotTree(dir.path());
    const auto times = FolderTimes(dir.path());
    const std::string map = Utf8(maps / "rename.map");

    const ProcessResult dry = RunCli({"rename", "-r", "-n", Utf8(dir.path())});
    EXPECT_EQ(SnapshotTree(dir.path()), before) << "the dry run renamed something";
    const ProcessResult r = RunCli({"rename", "-r", "-v", "--map", map, Utf8(dir.path())});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dry.out, r.out);
    std::map<std::string, std::string> renamed = ExactContents(dir.path());
    // Windows changes the case; Wine keeps it, and says it renamed.
    EXPECT_EQ(renamed.erase("img.jpg") + renamed.erase("IMG.JPG"), 1u) << "a case apart is numbered";
    EXPECT_EQ(renamed, (std::map<std::string, std::string>{
                           {"foto.jpg", "already in form"}, {"1foto.jpg", "photo"}, {"papka", "<dir>"}}));
    EXPECT_EQ(ExactContents(dir / "papka"),
              (std::map<std::string, std::string>{{"otchjot.doc", "1"}, {"vnutri", "<dir>"}}));
    EXPECT_EQ(ExactContents(dir / "papka" / "vnutri"), (std::map<std::string, std::string>{{"jo", "2"}}));

    const ProcessResult undoDry = RunCli({"undo", "-n", map});
    const ProcessResult undo = RunCli({"undo", map});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.err, "");
    EXPECT_EQ(undoDry.out, undo.out);
    EXPECT_EQ(ExactContents(dir.path()).count("IMG.JPG"), 1u);
    EXPECT_EQ(SnapshotTree(dir.path()), before);
    EXPECT_EQ(FolderTimes(dir.path()), times);
}

// Folders whose names Windows would read as other names when a path goes
// through them ("точка." as "точка") are renamed through their own names,
// their contents first, and undo puts every name back through them too.
TEST(CliTreeOnWindows, RenameAndUndoGoThroughFoldersOfAnyName)
{
    TempDir dir, maps;
    const std::map<std::string, std::string> folders = {{"точка.", "tochka_"}, {"a. ", "a__"}};
    for (const auto& [name, converted] : folders) {
        MakeFolderExactly(dir.path(), name);
        WriteExactly(dir.path(), name + "\\Ёж.txt", name);
    }
    const std::string map = Utf8(maps / "rename.map");

    const ProcessResult r = RunCli({"rename", "-r", "--map", map, Utf8(dir.path())});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const auto& [name, converted] : folders)
        EXPECT_EQ(ExactContents(In(dir.path(), converted)), (std::map<std::string, std::string>{{"jozh.txt", name}}))
            << name;

    const ProcessResult undo = RunCli({"undo", map});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(ExactContents(dir.path()), (std::map<std::string, std::string>{{"точка.", "<dir>"}, {"a. ", "<dir>"}}));
    for (const auto& [name, converted] : folders) {
        EXPECT_EQ(ExactContents(In(dir.path(), name)), (std::map<std::string, std::string>{{"Ёж.txt", name}})) << name;
        RemoveFolderExactly(dir.path(), name);
    }
}

}  // namespace
