#include <atomic>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "cli/DryRunFileSystem.h"
#include "copyrun/RunTexts.h"
#include "support/DirectoryContents.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

namespace {

class DryRunFileSystemTest : public ::testing::Test {
protected:
    std::error_code Copy(const std::string& source, const std::string& target)
    {
        return files.CopyToNewName(source, ListedKind::Unknown, target, never, nullptr);
    }

    TempDir src;
    TempDir dst;
    RecordingHost log;
    DryRunFileSystem files{SystemFileSystem(), log};
    const std::atomic<bool> never{false};
};

// A copy it pretends to make writes nothing, is logged, and takes its name
// from then on; the names the real target holds stay taken, the rest free.
TEST_F(DryRunFileSystemTest, PretendedCopiesTakeTheirNamesAndWriteNothing)
{
    WriteFile(src / "a.txt", "a");
    WriteFile(dst / "taken.txt", "already here");
    const std::string source = src.slashed() + "a.txt";
    const std::string copy = dst.slashed() + "a.txt";

    EXPECT_TRUE(files.NameTaken(dst.slashed() + "taken.txt"));
    EXPECT_EQ(Copy(source, dst.slashed() + "taken.txt"), std::errc::file_exists);
    EXPECT_FALSE(files.NameTaken(copy));
    EXPECT_FALSE(Copy(source, copy));
    EXPECT_TRUE(files.NameTaken(copy));
    EXPECT_EQ(Copy(source, copy), std::errc::file_exists) << "a name it took is never taken twice";

    EXPECT_EQ(log.lines(), std::vector<std::string>{DryRunLine(source, copy)});
    EXPECT_EQ(EntryNames(dst.path()), std::set<std::string>{"taken.txt"});
}

// A copy the real run could certainly not make fails with its reason, is
// not logged and leaves its name free.
TEST_F(DryRunFileSystemTest, CopyTheRealRunCannotMakeFailsAndTakesNoName)
{
    const std::string copy = dst.slashed() + "missing.txt";
    EXPECT_TRUE(Copy(src.slashed() + "missing.txt", copy));
    EXPECT_FALSE(files.NameTaken(copy));
    EXPECT_TRUE(log.lines().empty());
}

// A directory it pretends to make is created nowhere, yet counts as there
// for the rest of the run: a directory, its name taken, not made twice. The
// names in it are free, and copies into it are only pretended too.
TEST_F(DryRunFileSystemTest, PretendedDirectoryIsThereForTheRunOnly)
{
    WriteFile(src / "a.txt", "a");
    const std::string made = dst.slashed() + "new";
    const std::string copy = made + SystemFileSystem().Separator() + "a.txt";

    EXPECT_FALSE(files.IsDirectory(made));
    EXPECT_FALSE(files.MakeDirectory(made));
    EXPECT_TRUE(files.IsDirectory(made));
    EXPECT_TRUE(files.NameTaken(made));
    EXPECT_EQ(files.MakeDirectory(made), std::errc::file_exists);
    EXPECT_FALSE(files.NameTaken(copy));
    EXPECT_FALSE(Copy(src.slashed() + "a.txt", copy));

    EXPECT_TRUE(EntryNames(dst.path()).empty()) << "nothing created";
    EXPECT_TRUE(files.MakeDirectory(dst.slashed() + "no" + SystemFileSystem().Separator() + "parent"))
        << "refused where the real run would be";
}

}  // namespace
