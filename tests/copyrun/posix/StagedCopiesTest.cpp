// Files in flight on a file system without unnamed files are written in the
// run's hidden staging folders, each small file in one of its own and the
// big ones in one they share: nothing shows in a target folder before a
// copy is named, a copy named under a taken name tries the next one, a copy
// never named leaves nothing, and when the run lets its folders go no
// staging folder and no second link of a copy is left.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "copyrun/posix/CopyWithoutOverwrite.h"
#include "copyrun/posix/HeldFolders.h"
#include "support/DirectoryContents.h"
#include "support/TempDir.h"
#include "support/posix/LimitedCopyCalls.h"

namespace fs = std::filesystem;

namespace {

struct HiddenWay {
    const char* name;
    const CopyCalls* calls;
    bool staged;  // the way writes hidden files, so in staging folders
};

void PrintTo(const HiddenWay& way, std::ostream* os)
{
    *os << way.name;
}

// The staging folders among `dir`'s entries; fails on any other hidden entry.
std::set<std::string> StagingFoldersIn(const fs::path& dir)
{
    std::set<std::string> staging;
    for (const std::string& name : EntryNames(dir)) {
        if (name.rfind(".kalvorin-", 0) != 0)
            continue;
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(dir / name))) << name << " is a hidden file in the target";
        EXPECT_EQ(name.size(), 16u) << name;
        staging.insert(name);
    }
    return staging;
}

std::uintmax_t Links(const fs::path& file)
{
    return fs::hard_link_count(file);
}

class StagedCopies : public testing::TestWithParam<HiddenWay> {};

TEST_P(StagedCopies, ShowNothingBeforeTheirNamesAndLeaveNothingAfterTheRun)
{
    TempDir src, dst;
    fs::create_directory(dst / "sub");
    WriteFile(dst / "taken", "someone else's");
    const std::vector<std::string> names = {"a", "b", "c", "never named", "big", "bigger"};
    const std::string bigContent(std::size_t{1} << 20, 'B');
    for (const std::string& name : names)
        WriteFile(src / name, name.starts_with("big") ? name + bigContent : "content of " + name);
    fs::permissions(src / "b", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read);

    const std::atomic<bool> never{false};
    std::unique_ptr<HeldFolders> held = HoldPosixFolders(src.slashed(), dst.slashed());
    std::vector<std::unique_ptr<PendingCopy>> copies;
    for (const std::string& name : names) {
        const std::string folder = name == "c" ? dst.slashed() + "sub/" : dst.slashed();
        copies.push_back(
            BeginCopyWithoutOverwrite(src.slashed() + name, ListedKind::RegularFile, folder, never, *GetParam().calls));
    }
    // Written at once, as workers write them.
    std::vector<std::error_code> written(copies.size());
    {
        std::vector<std::jthread> workers;
        for (std::size_t i = 0; i < copies.size(); ++i)
            workers.emplace_back([&, i] { written[i] = copies[i]->Write(); });
    }
    for (std::size_t i = 0; i < copies.size(); ++i)
        ASSERT_FALSE(written[i]) << names[i] << ": " << written[i].message();

    const std::set<std::string> staging = StagingFoldersIn(dst.path());
    std::set<std::string> before = EntryNames(dst.path());
    for (const std::string& name : staging)
        before.erase(name);
    EXPECT_EQ(before, (std::set<std::string>{"sub", "taken"})) << "a copy shows before it is named";
    EXPECT_TRUE(fs::is_empty(dst / "sub")) << "a copy shows before it is named";
    EXPECT_EQ(staging.size(), GetParam().staged ? 5u : 0u)
        << "a staging folder for each small file written at once, one for the big ones";

    std::optional<FileId> created;
    EXPECT_EQ(copies[0]->Publish(dst.slashed() + "taken", &created), std::errc::file_exists);
    EXPECT_FALSE(copies[0]->Publish(dst.slashed() + "a1", &created));
    EXPECT_TRUE(created.has_value());
    EXPECT_FALSE(copies[1]->Publish(dst.slashed() + "b1", nullptr));
    EXPECT_FALSE(copies[2]->Publish(dst.slashed() + "sub/c1", nullptr));
    EXPECT_EQ(copies[4]->Publish(dst.slashed() + "taken", nullptr), std::errc::file_exists);
    EXPECT_FALSE(copies[4]->Publish(dst.slashed() + "big1", nullptr));
    EXPECT_FALSE(copies[5]->Publish(dst.slashed() + "bigger1", nullptr));
    copies.clear();
    held.reset();

    EXPECT_EQ(EntryNames(dst.path()), (std::set<std::string>{"a1", "b1", "big1", "bigger1", "sub", "taken"}));
    EXPECT_EQ(EntryNames(dst / "sub"), (std::set<std::string>{"c1"}));
    EXPECT_EQ(ReadFile(dst / "a1"), "content of a");
    EXPECT_EQ(ReadFile(dst / "b1"), "content of b");
    EXPECT_EQ(ReadFile(dst / "sub" / "c1"), "content of c");
    EXPECT_EQ(ReadFile(dst / "big1"), "big" + bigContent);
    EXPECT_EQ(ReadFile(dst / "bigger1"), "bigger" + bigContent);
    EXPECT_EQ(ReadFile(dst / "taken"), "someone else's");
    EXPECT_EQ(fs::status(dst / "b1").permissions(),
              fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read);
    for (const fs::path& copy : {dst / "a1", dst / "b1", dst / "sub" / "c1", dst / "big1", dst / "bigger1"})
        EXPECT_EQ(Links(copy), 1u) << copy << " kept a second link in a staging folder";
}

// The run's staging folders are lent again: a second round of copies
// writes in the folders of the first, removing what they left.
TEST_P(StagedCopies, AreLentAgainToTheNextCopies)
{
    TempDir src, dst;
    const std::atomic<bool> never{false};
    std::unique_ptr<HeldFolders> held = HoldPosixFolders(src.slashed(), dst.slashed());
    std::set<std::string> firstFolders;
    for (int round = 0; round < 3; ++round) {
        const std::string name = "file" + std::to_string(round);
        WriteFile(src / name, name);
        std::unique_ptr<PendingCopy> copy = BeginCopyWithoutOverwrite(src.slashed() + name, ListedKind::RegularFile,
                                                                      dst.slashed(), never, *GetParam().calls);
        ASSERT_FALSE(copy->Write());
        ASSERT_FALSE(copy->Publish(dst.slashed() + name, nullptr));
        copy.reset();
        const std::set<std::string> folders = StagingFoldersIn(dst.path());
        if (round == 0)
            firstFolders = folders;
        EXPECT_EQ(folders, firstFolders) << "round " << round;
        for (const std::string& folder : folders)
            EXPECT_LE(EntryNames(dst / folder).size(), 1u) << "what a copy left stays past the next one";
    }
    held.reset();
    EXPECT_EQ(EntryNames(dst.path()), (std::set<std::string>{"file0", "file1", "file2"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, StagedCopies,
                         testing::Values(HiddenWay{"UnnamedFile", &SystemCopyCalls(), false},
                                         HiddenWay{"RenameWithoutReplace", &NoUnnamedFileCalls, true},
                                         HiddenWay{"Link", &LinkOnlyCalls, true},
                                         HiddenWay{"RenameOntoReservation", &PlainRenameOnlyCalls, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
