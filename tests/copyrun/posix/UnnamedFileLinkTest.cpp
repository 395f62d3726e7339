/*
 * Checks two functions that give a name to a file opened without one. Each test runs once per
 * function: it writes a complete unnamed file in a temporary directory, asks for a name through
 * the still open descriptor, and then looks at what the directory holds.
 */
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "copyrun/posix/UnnamedFileLink.h"
#include "support/DirectoryContents.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct LinkWay {
    const char* name;
    bool (*link)(int fd, int dir, const std::string& target);
};

// Both ways of naming an unnamed file: the one taken wherever the kernel
// allows it, and the one through /proc that every kernel allows.
class UnnamedFileLinkTest : public ::testing::TestWithParam<LinkWay> {
protected:
    // A complete unnamed file in dir holding `content`.
    int UnnamedFile(const std::string& content)
    {
        // O_EXCL must stay out of these flags: with O_TMPFILE it forbids linking the file later.
        // The caller closes the descriptor.
        const int fd = open(dir.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0640);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        return fd;
    }

    TempDir dir;
};

TEST_P(UnnamedFileLinkTest, NamesTheFile)
{
    const int fd = UnnamedFile("complete");
    // The name has to be made before close, since an unnamed file is gone with its last
    // descriptor.
    ASSERT_TRUE(GetParam().link(fd, AT_FDCWD, (dir / "named").string()));
    close(fd);
    EXPECT_EQ(ReadFile(dir / "named"), "complete");
    EXPECT_EQ(EntryNames(dir.path()), (std::set<std::string>{"named"}));
}

TEST_P(UnnamedFileLinkTest, NeverReplacesAnEntry)
{
    WriteFile(dir / "file", "old content");
    fs::create_directory(dir / "dir");
    fs::create_symlink(dir / "link-target", dir / "dangling");
    const auto before = SnapshotTree(dir.path());

    // One descriptor serves all four refused attempts, and closing it discards the file, so the
    // tree must match the earlier snapshot.
    const int fd = UnnamedFile("new content");
    for (const char* name : {"file", "dir", "dangling"})
        EXPECT_FALSE(GetParam().link(fd, AT_FDCWD, (dir / name).string())) << name;
    EXPECT_FALSE(GetParam().link(fd, AT_FDCWD, (dir / "missing" / "name").string()));
    close(fd);
    EXPECT_EQ(SnapshotTree(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, UnnamedFileLinkTest,
                         ::testing::Values(LinkWay{"WhereAllowed", LinkUnnamedFile},
                                           LinkWay{"ThroughProc", LinkUnnamedFileThroughProc}),
                         [](const ::testing::TestParamInfo<LinkWay>& info) { return info.param.name; });

}  // namespace
