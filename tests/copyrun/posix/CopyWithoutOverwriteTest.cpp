#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <gtest/gtest.h>

#include "copyrun/posix/CopyWithoutOverwrite.h"
#include "support/DirectoryContents.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using CopyFunction = std::error_code (*)(const std::string&, const std::string&, const std::atomic<bool>&,
                                         std::optional<FileId>&, ListedKind);

struct CopyWay {
    const char* name;
    CopyFunction copy;
};

// Every case holds for both ways of writing: the unnamed file linked when
// complete, and the exclusive creation where the former is not available.
class CopyWithoutOverwriteTest : public ::testing::TestWithParam<CopyWay> {
protected:
    // True on success; `created` keeps the last identity a copy gave.
    bool Copy(const fs::path& source, const fs::path& target, ListedKind sourceKind = ListedKind::Unknown)
    {
        reason = GetParam().copy(source.string(), target.string(), abandon, created, sourceKind);
        return !reason;
    }

    // Copies a file of each mode; each copy must have its source's mode.
    void ExpectModesKept(std::initializer_list<mode_t> modes)
    {
        for (const mode_t mode : modes) {
            const std::string name = std::to_string(mode);
            WriteFile(src / name, name);
            ASSERT_EQ(chmod((src / name).c_str(), mode), 0);
            ASSERT_TRUE(Copy(src / name, dst / name));
            struct stat st {};
            ASSERT_EQ(stat((dst / name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        }
    }

    TempDir src;
    TempDir dst;
    std::atomic<bool> abandon{false};
    std::optional<FileId> created;
    std::error_code reason;
};

struct stat StatOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

TEST_P(CopyWithoutOverwriteTest, CopiesContentModeAndLastWriteTime)
{
    std::string bytes;
    for (int i = 0; i < 300'000; ++i)
        bytes += static_cast<char>(i * 7 + i / 256);
    WriteFile(src / "big.bin", bytes);
    ASSERT_EQ(chmod((src / "big.bin").c_str(), 06751), 0);
    const timespec times[2] = {{1'000'000'000, 0}, {1'234'567'890, 123'456'789}};
    ASSERT_EQ(utimensat(AT_FDCWD, (src / "big.bin").c_str(), times, 0), 0);

    ASSERT_TRUE(Copy(src / "big.bin", dst / "copy.bin"));

    EXPECT_EQ(ReadFile(dst / "copy.bin"), bytes);
    const struct stat st = StatOf(dst / "copy.bin");
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0751u) << "permission bits kept, set-id bits dropped";
    EXPECT_EQ(st.st_mtim.tv_sec, 1'234'567'890);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123'456'789);
    EXPECT_EQ(created, (FileId{st.st_dev, st.st_ino}));
}

TEST_P(CopyWithoutOverwriteTest, CopiesEmptyAndReadOnlyFiles)
{
    WriteFile(src / "empty", "");
    WriteFile(src / "readonly", "kept");
    ASSERT_EQ(chmod((src / "readonly").c_str(), 0444), 0);

    EXPECT_TRUE(Copy(src / "empty", dst / "empty"));
    EXPECT_TRUE(Copy(src / "readonly", dst / "readonly"));
    EXPECT_EQ(ReadFile(dst / "empty"), "");
    EXPECT_EQ(ReadFile(dst / "readonly"), "kept");
    EXPECT_EQ(StatOf(dst / "readonly").st_mode & 07777, 0444u);
}

// Every permission bit pattern comes over, whether the file-creation mask
// would take bits away or not.
TEST_P(CopyWithoutOverwriteTest, KeepsEveryPermissionPattern)
{
    ExpectModesKept({0644, 0755, 0777, 0666, 0600, 0640, 0444, 0711});
}

// A default ACL on the target directory decides a new file's permission
// bits instead of the file-creation mask; the copy still gets the source's.
TEST_P(CopyWithoutOverwriteTest, KeepsPermissionsUnderADefaultAcl)
{
    // The extended attribute as the kernel keeps it: version 2, then
    // (tag, permissions, id) for owner rwx, group r-x, others nothing.
    struct AclEntry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    struct {
        std::uint32_t version = 2;
        AclEntry entries[3] = {{0x01, 7, ~0u}, {0x04, 5, ~0u}, {0x20, 0, ~0u}};
    } acl;
    if (setxattr(dst.path().c_str(), "system.posix_acl_default", &acl, sizeof acl, 0) != 0)
        GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);

    ExpectModesKept({0644, 0755});
}

// The copy stops at the length the source had when opened, so the two sizes
// that matter are one past the kernel's chunk and none at all: a file that
// reports no length can still have content.
TEST_P(CopyWithoutOverwriteTest, CopiesWholeFilesOfEveryLength)
{
    std::string bytes((std::size_t{8} << 20) + 1, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 251);
    WriteFile(src / "over-a-chunk", bytes);
    ASSERT_TRUE(Copy(src / "over-a-chunk", dst / "over-a-chunk"));
    EXPECT_TRUE(ReadFile(dst / "over-a-chunk") == bytes);

    ASSERT_TRUE(Copy("/proc/self/status", dst / "status"));
    EXPECT_TRUE(ReadFile(dst / "status").starts_with("Name:"));
}

TEST_P(CopyWithoutOverwriteTest, FollowsALinkInTheSource)
{
    WriteFile(src / "real", "through the link");
    fs::create_symlink(src / "real", src / "link");
    ASSERT_TRUE(Copy(src / "link", dst / "copy"));
    EXPECT_TRUE(S_ISREG(StatOf(dst / "copy").st_mode));
    EXPECT_EQ(ReadFile(dst / "copy"), "through the link");
}

// The target name is never replaced, whatever stands there; the entry stays
// as it was, and no other entry appears.
TEST_P(CopyWithoutOverwriteTest, NeverReplacesAnEntry)
{
    WriteFile(src / "new", "new content");
    WriteFile(dst / "file", "old content");
    fs::create_directory(dst / "dir");
    fs::create_symlink(dst / "link-target", dst / "dangling");
    ASSERT_EQ(mkfifo((dst / "fifo").c_str(), 0600), 0);
    const auto before = SnapshotTree(dst.path());

    for (const char* name : {"file", "dir", "dangling", "fifo"}) {
        EXPECT_FALSE(Copy(src / "new", dst / name)) << name;
        EXPECT_EQ(reason, std::errc::file_exists) << name;
    }
    EXPECT_EQ(SnapshotTree(dst.path()), before);
    EXPECT_FALSE(created) << "no identity for a failed copy";
}

// Only regular files are copied; a FIFO fails at once instead of blocking
// the pass, and a device is never opened.
TEST_P(CopyWithoutOverwriteTest, RefusesWhatIsNoRegularFile)
{
    ASSERT_EQ(mkfifo((src / "fifo").c_str(), 0600), 0);
    fs::create_directory(src / "dir");
    fs::create_symlink(src / "missing", src / "dangling");

    for (const fs::path& source : {src / "fifo", src / "dir", src / "dangling", src / "missing",
                                   fs::path("/dev/zero")})
        EXPECT_FALSE(Copy(source, dst / "copy")) << source;
    EXPECT_TRUE(EntryNames(dst.path()).empty());
}

// A listing can be out of date: what it called a regular file may have been
// replaced since. The open file is checked, and the copy still fails at once.
TEST_P(CopyWithoutOverwriteTest, RefusesWhatIsNoLongerARegularFile)
{
    ASSERT_EQ(mkfifo((src / "fifo").c_str(), 0600), 0);
    fs::create_directory(src / "dir");
    fs::create_symlink(src / "missing", src / "dangling");

    for (const fs::path& source : {src / "fifo", src / "dir", src / "dangling", src / "missing"})
        EXPECT_FALSE(Copy(source, dst / "copy", ListedKind::RegularFile)) << source;
    EXPECT_TRUE(EntryNames(dst.path()).empty());

    WriteFile(src / "file", "listed");
    ASSERT_TRUE(Copy(src / "file", dst / "copy", ListedKind::RegularFile));
    EXPECT_EQ(ReadFile(dst / "copy"), "listed");
}

TEST_P(CopyWithoutOverwriteTest, FailsIntoAMissingDirectory)
{
    WriteFile(src / "file", "x");
    EXPECT_FALSE(Copy(src / "file", dst / "missing" / "file"));
    EXPECT_EQ(reason, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(EntryNames(dst.path()).empty());
}

// An exit during a copy leaves no file under its name, partial or not.
TEST_P(CopyWithoutOverwriteTest, AbandonedCopyLeavesNothing)
{
    WriteFile(src / "file", std::string(1 << 20, 'z'));
    abandon = true;
    EXPECT_FALSE(Copy(src / "file", dst / "file"));
    EXPECT_EQ(reason, std::errc::operation_canceled);
    EXPECT_TRUE(EntryNames(dst.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, CopyWithoutOverwriteTest,
                         ::testing::Values(CopyWay{"UnnamedFile", CopyWithoutOverwrite},
                                           CopyWay{"ExclusiveCreate", CopyByExclusiveCreate}),
                         [](const ::testing::TestParamInfo<CopyWay>& info) { return info.param.name; });

}  // namespace
