// What kalvorin-cli.exe does not do yet on Windows is refused before
// anything is tried, with its reason: never a walk, a map or a rename that
// would go wrong, nor files in flight that would be made one at a time.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliProcess.h"
#include "support/DirectoryContents.h"
#include "support/TempDir.h"
#include "support/win32/Utf8Path.h"

namespace fs = std::filesystem;

namespace {

TEST(CliNotYetOnWindows, TreesMapsRenamesUndoAndJobsAreRefused)
{
    TempDir src, dst, maps;
    fs::create_directory(src / "Папка");
    WriteFile(src / "Папка" / "Файл.txt", "f");
    WriteFile(src / "Фото.JPG", "p");
    const std::string from = Utf8(src.path()), to = Utf8(dst.path());
    const std::string map = Utf8(maps / "run.map");

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"copy", "-r", from, to}, "kalvorin-cli: --recursive is not supported on this system\n"},
        {{"copy", "--map", map, from, to}, "kalvorin-cli: --map is not supported on this system\n"},
        {{"copy", "--jobs", "2", from, to}, "kalvorin-cli: --jobs above 1 is not supported on this system\n"},
        {{"rename", from}, "kalvorin-cli: rename is not supported on this system\n"},
        {{"undo", map}, "kalvorin-cli: undo is not supported on this system\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 2) << c.args[1];
        EXPECT_EQ(r.out, "") << c.args[1];
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_TRUE(EntryNames(dst.path()).empty());
    EXPECT_TRUE(EntryNames(maps.path()).empty());
    EXPECT_TRUE(fs::exists(src / "Фото.JPG"));
    EXPECT_TRUE(fs::exists(src / "Папка" / "Файл.txt"));
}

}  // namespace
