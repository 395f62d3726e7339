#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "copyrun/FileSizeLimit.h"
#include "copyrun/posix/CopyWithoutOverwrite.h"
#include "copyrun/posix/HeldFolders.h"
#include "support/DirectoryContents.h"
#include "support/TempDir.h"
#include "support/posix/AclValue.h"
#include "support/posix/LimitedCopyCalls.h"
#include "support/posix/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

struct CopyWay {
    const char* name;
    const CopyCalls* calls;
};

void PrintTo(const CopyWay& way, std::ostream* os)
{
    *os << way.name;
}

// Every case holds for every way of writing, as the target's file system
// allows one or another: the unnamed file linked when complete (its content
// copied in the kernel or through a buffer), a hidden file renamed without
// replacing or linked, and a hidden file renamed onto a reservation.
class CopyWithoutOverwriteTest : public ::testing::TestWithParam<CopyWay> {
protected:
    // True on success; `created` keeps the last identity a copy gave.
    bool Copy(const fs::path& source, const fs::path& target, ListedKind sourceKind = ListedKind::Unknown)
    {
        reason =
            CopyWithoutOverwrite(source.string(), target.string(), abandon, &created, sourceKind, *GetParam().calls);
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
    // Owner rwx, group r-x, others nothing.
    const AclValue<3> acl{2, {{0x01, 7, ~0u}, {0x04, 5, ~0u}, {0x20, 0, ~0u}}};
    if (setxattr(dst.path().c_str(), "system.posix_acl_default", &acl, sizeof acl, 0) != 0)
        GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);

    ExpectModesKept({0644, 0755});
}

// Whether user NobodyId with `group` as its only group may open `path` for
// reading; asked in a child, as root only.
bool ReadableAs(const fs::path& path, gid_t group, uid_t user = NobodyId)
{
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0)
            _exit(2);
        _exit(open(path.c_str(), O_RDONLY | O_CLOEXEC) >= 0 ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2) << "the child could not become nobody";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The access ACL of `path` as its attribute holds it; empty when it has none.
std::string AccessAclOf(const fs::path& path)
{
    char value[256];
    const ssize_t size = getxattr(path.c_str(), "system.posix_acl_access", value, sizeof value);
    return size > 0 ? std::string(value, static_cast<std::size_t>(size)) : std::string();
}

template <std::size_t N>
std::string AclBytes(const AclValue<N>& acl)
{
    return std::string(reinterpret_cast<const char*>(&acl), sizeof acl);
}

// Whatever the target directory's default ACL holds, the copy has the rights
// its source has, as a copy that keeps permissions should: the source's
// access ACL where it has one, otherwise exactly its permission bits, with
// no entry inherited from the directory narrowing or widening them. Read as
// the owning group and as others where the tests run as root.
TEST_P(CopyWithoutOverwriteTest, HasItsSourcesRightsWhateverTheDefaultAcl)
{
    const std::uint32_t nobody = NobodyId;
    struct DefaultAcl {
        const char* label;
        std::string value;
    };
    const DefaultAcl defaults[] = {
        {"owning group none",
         AclBytes(AclValue<4>{2, {{0x01, 7, ~0u}, {0x04, 0, ~0u}, {0x10, 0, ~0u}, {0x20, 0, ~0u}}})},
        {"named user and group",
         AclBytes(AclValue<6>{
             2,
             {{0x01, 7, ~0u}, {0x02, 7, nobody}, {0x04, 5, ~0u}, {0x08, 7, nobody}, {0x10, 7, ~0u}, {0x20, 0, ~0u}}})},
        {"narrow mask", AclBytes(AclValue<4>{2, {{0x01, 7, ~0u}, {0x04, 7, ~0u}, {0x10, 1, ~0u}, {0x20, 7, ~0u}}})},
        {"everyone everything", AclBytes(AclValue<3>{2, {{0x01, 7, ~0u}, {0x04, 7, ~0u}, {0x20, 7, ~0u}}})},
    };
    struct Source {
        const char* label;
        mode_t mode;
        std::string acl;  // empty: none
    };
    const Source sources[] = {
        {"group reads", 0640, ""},
        {"others read", 0604, ""},
        {"nobody else", 0600, ""},
        // Owner rw-, user 12345 rw-, owning group r--, mask rw-, others ---.
        {"access ACL", 0660,
         AclBytes(AclValue<5>{2, {{0x01, 6, ~0u}, {0x02, 6, 12345}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}}})},
    };
    fs::permissions(src.path(), fs::perms(0755));
    fs::permissions(dst.path(), fs::perms(0755));
    for (const Source& source : sources) {
        const fs::path from = src / source.label;
        WriteFile(from, "rights");
        ASSERT_EQ(chmod(from.c_str(), source.mode), 0);
        if (!source.acl.empty() &&
            setxattr(from.c_str(), "system.posix_acl_access", source.acl.data(), source.acl.size(), 0) != 0)
            GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);
    }
    int made = 0;
    for (const DefaultAcl& acl : defaults) {
        ASSERT_EQ(setxattr(dst.path().c_str(), "system.posix_acl_default", acl.value.data(), acl.value.size(), 0), 0)
            << std::strerror(errno);
        for (const Source& source : sources) {
            const fs::path from = src / source.label;
            const fs::path to = dst / std::to_string(++made);
            ASSERT_TRUE(Copy(from, to)) << reason.message();
            SCOPED_TRACE(std::string(acl.label) + ", " + source.label);
            EXPECT_EQ(StatOf(to).st_mode & 07777, source.mode);
            EXPECT_EQ(AccessAclOf(to), source.acl);
            if (geteuid() != 0)
                continue;
            const gid_t owningGroup = StatOf(to).st_gid;
            EXPECT_EQ(owningGroup, StatOf(from).st_gid);
            EXPECT_EQ(ReadableAs(to, owningGroup), ReadableAs(from, owningGroup)) << "as the owning group";
            EXPECT_EQ(ReadableAs(to, NobodyId), ReadableAs(from, NobodyId)) << "as others";
        }
    }
}

// A set-group-ID target directory's group gains nothing: the copy takes its
// source's group where the run may give it (as root), and where it may not
// (as nobody, no member of the source's group) the copy's group bits are
// cleared. Each copy is read as a member of the target directory's group.
TEST_P(CopyWithoutOverwriteTest, TargetDirectorysGroupGainsNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give the files and directories groups of their own";
    constexpr gid_t SourceGroup = 1000;
    constexpr gid_t TargetGroup = 2000;
    constexpr uid_t TargetGroupMember = 4242;
    WriteFile(src / "secret", "for group 1000 only");
    ASSERT_EQ(chown((src / "secret").c_str(), NobodyId, SourceGroup), 0);
    ASSERT_EQ(chmod((src / "secret").c_str(), 0640), 0);
    ASSERT_EQ(chown(dst.path().c_str(), 0, TargetGroup), 0);
    ASSERT_EQ(chmod(dst.path().c_str(), 02777), 0);
    ASSERT_EQ(chmod(src.path().c_str(), 0755), 0);

    ASSERT_TRUE(Copy(src / "secret", dst / "by-root")) << reason.message();
    EXPECT_EQ(StatOf(dst / "by-root").st_gid, SourceGroup);
    EXPECT_EQ(StatOf(dst / "by-root").st_mode & 07777, 0640u);
    EXPECT_FALSE(ReadableAs(dst / "by-root", TargetGroup, TargetGroupMember));

    const std::optional<std::string> byNobody = RunUnprivileged(
        [&] { return Copy(src / "secret", dst / "by-nobody") ? std::string("copied") : reason.message(); });
    ASSERT_EQ(byNobody, "copied");
    EXPECT_EQ(StatOf(dst / "by-nobody").st_gid, TargetGroup) << "nobody could give it the source's group";
    EXPECT_EQ(StatOf(dst / "by-nobody").st_mode & 07777, 0600u);
    EXPECT_FALSE(ReadableAs(dst / "by-nobody", TargetGroup, TargetGroupMember));
    EXPECT_EQ(ReadFile(dst / "by-nobody"), "for group 1000 only");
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

// A file that reports no length and has no end within reason (8 bytes for
// every page of the address space) fails as too large, leaving nothing,
// before it fills the disk.
TEST_P(CopyWithoutOverwriteTest, FileOfNoLengthStopsBeforeFillingTheDisk)
{
    EXPECT_FALSE(Copy("/proc/self/pagemap", dst / "pagemap"));
    EXPECT_EQ(reason, std::errc::file_too_large) << reason.message();
    EXPECT_TRUE(EntryNames(dst.path()).empty());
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

    for (const fs::path& source : {src / "fifo", src / "dir", src / "dangling", src / "missing", fs::path("/dev/zero")})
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

// A big file holding a little data: the copy keeps the holes (data at the
// start, in the middle and a hole up to the end), so it takes the blocks of
// its data only, and reads back the same.
TEST_P(CopyWithoutOverwriteTest, KeepsTheHolesOfASparseFile)
{
    constexpr off_t Size = off_t{1} << 30;
    const std::string data(4096, 'd');
    {
        const int fd = open((src / "sparse").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, data.data(), data.size(), 0), 4096);
        ASSERT_EQ(pwrite(fd, data.data(), data.size(), Size / 2), 4096);
        ASSERT_EQ(ftruncate(fd, Size), 0);
        close(fd);
    }
    ASSERT_TRUE(Copy(src / "sparse", dst / "sparse")) << reason.message();

    const struct stat st = StatOf(dst / "sparse");
    EXPECT_EQ(st.st_size, Size);
    EXPECT_LT(st.st_blocks * 512, 1 << 20) << "the holes were written out";
    const int fd = open((dst / "sparse").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string back(4096, '\0');
    for (const off_t at : {off_t{0}, Size / 2}) {
        ASSERT_EQ(pread(fd, back.data(), back.size(), at), 4096);
        EXPECT_EQ(back, data) << "at " << at;
    }
    ASSERT_EQ(pread(fd, back.data(), back.size(), Size - 4096), 4096);
    EXPECT_EQ(back, std::string(4096, '\0'));
    close(fd);
}

// A source whose access ACL lets its owning group do less than the group
// bits (which show the ACL's mask) says: the copy's group gains nothing. It
// gets the ACL itself, or else group bits narrowed to the group's entry.
TEST_P(CopyWithoutOverwriteTest, GroupGainsNoRightsFromAnAccessAcl)
{
    WriteFile(src / "shared", "for the owner and one other user");
    // Owner rw-, a named user rw-, owning group ---, mask rw-, others ---.
    const AclValue<5> acl{2, {{0x01, 6, ~0u}, {0x02, 6, 65534}, {0x04, 0, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}}};
    if (setxattr((src / "shared").c_str(), "system.posix_acl_access", &acl, sizeof acl, 0) != 0)
        GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);
    ASSERT_EQ(StatOf(src / "shared").st_mode & 0777, 0660u) << "the group bits show the mask";

    ASSERT_TRUE(Copy(src / "shared", dst / "shared")) << reason.message();

    EXPECT_EQ(ReadFile(dst / "shared"), "for the owner and one other user");
    char copied[sizeof acl];
    const ssize_t size = getxattr((dst / "shared").c_str(), "system.posix_acl_access", copied, sizeof copied);
    if (size >= 0) {
        ASSERT_EQ(static_cast<std::size_t>(size), sizeof acl);
        EXPECT_EQ(std::memcmp(copied, &acl, sizeof acl), 0) << "the ACL came over changed";
    } else {
        EXPECT_EQ(StatOf(dst / "shared").st_mode & 0070, 0u) << "the group gained rights";
    }
}

// A write past the file size limit fails, in the program, as EFBIG: the copy
// fails with that reason and leaves nothing behind. In a process of its own,
// for the limit and the signal's disposition.
TEST_P(CopyWithoutOverwriteTest, FileSizeLimitFailsTheCopyAndLeavesNothing)
{
    WriteFile(src / "big", std::string(2 << 20, 'b'));
    const pid_t child = fork();
    if (child == 0) {
        LetFileSizeLimitFailWrites();
        const rlimit limit{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(Copy(src / "big", dst / "big") ? 0 : reason == std::errc::file_too_large ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1) << "0: copied past the limit; 2: failed for another reason";
    EXPECT_TRUE(EntryNames(dst.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, CopyWithoutOverwriteTest,
                         ::testing::Values(CopyWay{"UnnamedFile", &SystemCopyCalls()},
                                           CopyWay{"UnnamedFileBuffered", &BufferedCopyCalls},
                                           CopyWay{"HiddenFileRenamed", &NoUnnamedFileCalls},
                                           CopyWay{"HiddenFileLinked", &LinkOnlyCalls},
                                           CopyWay{"HiddenFileOntoReservation", &PlainRenameOnlyCalls}),
                         [](const ::testing::TestParamInfo<CopyWay>& info) { return info.param.name; });

// --- A source that grows while it is copied ----------------------------------

// The source under copy, open for appending; every piece the kernel is asked
// for first makes it grow.
int growing = -1;

void Grow()
{
    const std::string more(64 * 1024, 'g');
    ASSERT_EQ(write(growing, more.data(), more.size()), static_cast<ssize_t>(more.size()));
}

ssize_t GrowThenCopyInKernel(int in, int out, std::size_t length)
{
    Grow();
    return SystemCopyCalls().copyRange(in, out, length);
}

ssize_t GrowThenRefuse(int, int, std::size_t)
{
    Grow();
    errno = EXDEV;
    return -1;
}

// The copy takes the length the source had when it was opened, in the
// kernel and through the buffer alike, however fast a writer keeps adding.
TEST(CopyOfAGrowingSource, StopsAtTheLengthItHadWhenOpened)
{
    struct Case {
        const char* path;
        CopyCalls calls;
    };
    const Case cases[] = {
        {"in the kernel",
         {limited::NoUnnamedFile, GrowThenCopyInKernel, SystemCopyCalls().renameWithoutReplace,
          SystemCopyCalls().link}},
        {"through a buffer",
         {SystemCopyCalls().openUnnamed, GrowThenRefuse, SystemCopyCalls().renameWithoutReplace,
          SystemCopyCalls().link}},
    };
    for (const Case& c : cases) {
        TempDir src, dst;
        const std::string first(3 << 20, 'f');
        WriteFile(src / "log", first);
        growing = open((src / "log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(growing, 0);
        const std::atomic<bool> never{false};
        const std::error_code reason = CopyWithoutOverwrite((src / "log").string(), (dst / "log").string(), never,
                                                            nullptr, ListedKind::RegularFile, c.calls);
        close(growing);
        ASSERT_FALSE(reason) << c.path << ": " << reason.message();
        EXPECT_GT(fs::file_size(src / "log"), first.size()) << c.path << ": the source did not grow";
        EXPECT_TRUE(ReadFile(dst / "log") == first) << c.path;
    }
}

// A file empty when opened is copied empty, however much it holds by the
// time the copy is made: it is no file of unknown length.
int GrowThenOpenUnnamed(int dir, const char* directory, mode_t mode)
{
    Grow();
    return SystemCopyCalls().openUnnamed(dir, directory, mode);
}

TEST(CopyOfAGrowingSource, AFileEmptyWhenOpenedIsCopiedEmpty)
{
    TempDir src, dst;
    WriteFile(src / "download", "");
    growing = open((src / "download").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(growing, 0);
    const CopyCalls calls{GrowThenOpenUnnamed, SystemCopyCalls().copyRange, SystemCopyCalls().renameWithoutReplace,
                          SystemCopyCalls().link};
    const std::atomic<bool> never{false};
    const std::error_code reason = CopyWithoutOverwrite((src / "download").string(), (dst / "download").string(), never,
                                                        nullptr, ListedKind::RegularFile, calls);
    close(growing);
    ASSERT_FALSE(reason) << reason.message();
    EXPECT_GT(fs::file_size(src / "download"), 0u) << "the source did not grow";
    EXPECT_EQ(ReadFile(dst / "download"), "");
}

// --- A source that shrinks while it is copied ----------------------------------

// The source under copy; the first piece the kernel is asked for cuts it to
// a megabyte.
std::string shrinking;

void Shrink()
{
    if (!shrinking.empty()) {
        ASSERT_EQ(truncate(std::exchange(shrinking, std::string()).c_str(), 1 << 20), 0);
    }
}

ssize_t ShrinkThenCopyInKernel(int in, int out, std::size_t length)
{
    Shrink();
    return SystemCopyCalls().copyRange(in, out, length);
}

ssize_t ShrinkThenRefuse(int, int, std::size_t)
{
    Shrink();
    errno = EXDEV;
    return -1;
}

// A copy shorter than the length its source had when opened is no file the
// source ever was: it fails with a reason that says so and leaves nothing,
// in the kernel, through the buffer and through the holes of a sparse file.
TEST(CopyOfAShrinkingSource, FailsAndLeavesNothing)
{
    struct Case {
        const char* path;
        bool sparse;
        CopyCalls calls;
    };
    const Case cases[] = {
        {"in the kernel",
         false,
         {limited::NoUnnamedFile, ShrinkThenCopyInKernel, SystemCopyCalls().renameWithoutReplace,
          SystemCopyCalls().link}},
        {"through a buffer",
         false,
         {SystemCopyCalls().openUnnamed, ShrinkThenRefuse, SystemCopyCalls().renameWithoutReplace,
          SystemCopyCalls().link}},
        {"sparse",
         true,
         {SystemCopyCalls().openUnnamed, ShrinkThenCopyInKernel, SystemCopyCalls().renameWithoutReplace,
          SystemCopyCalls().link}},
    };
    for (const Case& c : cases) {
        TempDir src, dst;
        const fs::path source = src / "video";
        WriteFile(source, std::string(3 << 20, 'v'));
        if (c.sparse) {
            // Data at both ends, a hole of 60 MiB between.
            const int fd = open(source.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(pwrite(fd, "end", 3, off_t{64} << 20), 3);
            close(fd);
        }
        shrinking = source.string();
        const std::atomic<bool> never{false};
        const std::error_code reason = CopyWithoutOverwrite(source.string(), (dst / "video").string(), never, nullptr,
                                                            ListedKind::RegularFile, c.calls);
        shrinking.clear();
        EXPECT_EQ(fs::file_size(source), 1u << 20) << c.path << ": the source was not cut";
        EXPECT_EQ(reason.message(), "file changed while being copied") << c.path;
        EXPECT_TRUE(EntryNames(dst.path()).empty()) << c.path << ": something was left";
    }
}

// --- A name the file system refuses --------------------------------------------

// Reservations made, by name.
std::map<std::string, int> reservations;

// As ntfs-3g with windows_names answers: a name such as "con" is refused
// with EINVAL by every call that makes it, as FUSE refuses a rename that
// must not replace.
bool RefusedName(const char* path)
{
    return fs::path(path).filename() == "con";
}

int RefusingLink(int existingDir, const char* existing, int dir, const char* name)
{
    if (RefusedName(name)) {
        errno = EINVAL;
        return -1;
    }
    return SystemCopyCalls().link(existingDir, existing, dir, name);
}

int RefusingCreateNew(int dir, const char* name)
{
    ++reservations[fs::path(name).filename()];
    if (RefusedName(name)) {
        errno = EINVAL;
        return -1;
    }
    return CreateNewFile(dir, name);
}

// The refused name fails its own file only: the file after it is linked
// under its name as the one before it was, without a reservation.
TEST(RefusedName, FailsItsFileOnlyAndTheWayStays)
{
    TempDir src, dst;
    const CopyCalls calls{limited::NoUnnamedFile, SystemCopyCalls().copyRange, limited::NoRenameWithoutReplace,
                          RefusingLink, RefusingCreateNew};
    const std::atomic<bool> never{false};
    reservations.clear();
    for (const char* name : {"a", "con", "b"}) {
        WriteFile(src / name, name);
        const std::error_code reason = CopyWithoutOverwrite((src / name).string(), (dst / name).string(), never,
                                                            nullptr, ListedKind::RegularFile, calls);
        EXPECT_EQ(reason, RefusedName(name) ? std::make_error_code(std::errc::invalid_argument) : std::error_code())
            << name << ": " << reason.message();
    }
    EXPECT_EQ(EntryNames(dst.path()), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(ReadFile(dst / "b"), "b");
    EXPECT_EQ(reservations.count("b"), 0u) << "the file after the refused name took the way with a reservation";
}

// --- What a run learns of its target ----------------------------------------------

// Calls tried that the target's file system lacks, by name.
std::map<std::string, int> lacking;

int CountedNoUnnamedFile(int dir, const char* directory, mode_t mode)
{
    ++lacking["unnamed file"];
    return limited::NoUnnamedFile(dir, directory, mode);
}

int CountedNoRenameWithoutReplace(int fromDir, const char* from, int toDir, const char* to)
{
    ++lacking["rename without replacing"];
    return limited::NoRenameWithoutReplace(fromDir, from, toDir, to);
}

// A run into a network share's folder tries an unnamed file and a rename that
// refuses to replace once, not once a file (each try a round trip there);
// the next run, holding the folder anew, learns afresh, so what one run
// learned never outlives it.
TEST(TargetFolderFacts, ARunTriesWhatItsTargetLacksOnce)
{
    TempDir src, dst;
    const CopyCalls calls{CountedNoUnnamedFile, SystemCopyCalls().copyRange, CountedNoRenameWithoutReplace,
                          SystemCopyCalls().link};
    const std::atomic<bool> never{false};
    lacking.clear();
    for (const char* run : {"first", "second"}) {
        const std::unique_ptr<HeldFolders> held = HoldPosixFolders(src.slashed(), dst.slashed());
        for (const char* name : {"a", "b", "c"}) {
            const std::string file = std::string(run) + name;
            WriteFile(src / file, file);
            EXPECT_FALSE(CopyWithoutOverwrite(src.slashed() + file, dst.slashed() + file, never, nullptr,
                                              ListedKind::RegularFile, calls))
                << file;
        }
        EXPECT_EQ(lacking, (std::map<std::string, int>{{"unnamed file", 1}, {"rename without replacing", 1}}))
            << run << " run";
        lacking.clear();
    }
    EXPECT_EQ(EntryNames(dst.path()),
              (std::set<std::string>{"firsta", "firstb", "firstc", "seconda", "secondb", "secondc"}));
}

// Files in flight begin before any of them is named, so each may try the
// unnamed file the folder lacks; but they are named one after the other,
// and the refusing rename, tried as the first is named, is not tried again
// for the files begun before that.
TEST(TargetFolderFacts, FilesInFlightTryTheRenameTheTargetLacksOnce)
{
    TempDir src, dst;
    const CopyCalls calls{CountedNoUnnamedFile, SystemCopyCalls().copyRange, CountedNoRenameWithoutReplace,
                          SystemCopyCalls().link};
    const std::atomic<bool> never{false};
    lacking.clear();
    std::unique_ptr<HeldFolders> held = HoldPosixFolders(src.slashed(), dst.slashed());
    std::vector<std::unique_ptr<PendingCopy>> copies;
    for (const char* name : {"a", "b", "c"}) {
        WriteFile(src / name, name);
        copies.push_back(
            BeginCopyWithoutOverwrite(src.slashed() + name, ListedKind::RegularFile, dst.slashed(), never, calls));
    }
    for (const std::unique_ptr<PendingCopy>& copy : copies)
        ASSERT_FALSE(copy->Write());
    for (std::size_t i = 0; i < copies.size(); ++i)
        EXPECT_FALSE(copies[i]->Publish(dst.slashed() + "copy" + std::to_string(i), nullptr)) << i;
    EXPECT_EQ(lacking["rename without replacing"], 1);
    EXPECT_LE(lacking["unnamed file"], 3);
    copies.clear();
    held.reset();
    EXPECT_EQ(EntryNames(dst.path()), (std::set<std::string>{"copy0", "copy1", "copy2"}));
    EXPECT_EQ(ReadFile(dst / "copy2"), "c");
}

// --- The way with a reservation -------------------------------------------------

// Bytes the kernel copied, to see that nothing is written twice.
std::uintmax_t bytesCopied = 0;
// When set, the first piece copied lets another program do this to the target.
std::function<void()> meanwhile;

ssize_t WatchedCopyRange(int in, int out, std::size_t length)
{
    if (meanwhile)
        std::exchange(meanwhile, nullptr)();
    const ssize_t n = SystemCopyCalls().copyRange(in, out, length);
    if (n > 0)
        bytesCopied += static_cast<std::uintmax_t>(n);
    return n;
}

const CopyCalls WatchedPlainRenameOnly{limited::NoUnnamedFile, WatchedCopyRange, limited::NoRenameWithoutReplace,
                                       limited::NoLink};

class ReservationTest : public ::testing::Test {
protected:
    std::error_code Copy(const std::string& name)
    {
        return CopyWithoutOverwrite((src / name).string(), (dst / name).string(), never, nullptr,
                                    ListedKind::RegularFile, WatchedPlainRenameOnly);
    }

    TempDir src, dst;
    const std::atomic<bool> never{false};
};

// The first copy into a directory finds out that only a plain rename is
// there, the others reserve their names first: each byte is written once,
// and nothing but the copies is left.
TEST_F(ReservationTest, EveryByteIsWrittenOnce)
{
    WriteFile(src / "first", std::string(300'000, '1'));
    WriteFile(src / "second", std::string(200'000, '2'));
    bytesCopied = 0;
    ASSERT_FALSE(Copy("first"));
    ASSERT_FALSE(Copy("second"));
    EXPECT_EQ(bytesCopied, 500'000u);
    EXPECT_EQ(FileContents(dst.path()), (std::map<std::string, std::string>{{"first", std::string(300'000, '1')},
                                                                            {"second", std::string(200'000, '2')}}));
}

// While the content is written, another program removes the reservation and
// puts a file of its own there, or writes into the reservation. The rename
// would replace that: the copy fails instead, and the other's file stays.
TEST_F(ReservationTest, ANameTakenOverMeanwhileIsNotReplaced)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> takeOver;
    };
    const Case cases[] = {
        {"replaced",
         [](const fs::path& name) {
             fs::remove(name);
             WriteFile(name, "someone else's");
         }},
        {"written into", [](const fs::path& name) { WriteFile(name, "someone else's"); }},
    };
    WriteFile(src / "known", "makes the way known");
    ASSERT_FALSE(Copy("known"));
    WriteFile(src / "mine", "mine");
    for (const Case& c : cases) {
        meanwhile = [&] { c.takeOver(dst / "mine"); };
        EXPECT_EQ(Copy("mine"), std::errc::file_exists) << c.what;
        EXPECT_EQ(FileContents(dst.path()),
                  (std::map<std::string, std::string>{{"known", "makes the way known"}, {"mine", "someone else's"}}))
            << c.what << ": no hidden file may stay either";
        fs::remove(dst / "mine");
    }
}

}  // namespace
