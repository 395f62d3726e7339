// The target stops taking data in the middle of a copy: the file size limit
// of the process, or a file system that fills up. The file in hand is
// reported and leaves nothing behind; the pass goes on with the next file.

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "faults/CliPass.h"
#include "faults/TreeChanges.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;

// A file system of its own for the target, mounted for as long as the
// object lives; only root may mount one.
class SmallFileSystem {
public:
    SmallFileSystem(const fs::path& where, std::size_t size)
        : where_(where)
    {
        fs::create_directory(where_);
        const std::string options = "size=" + std::to_string(size);
        mounted_ = mount("tmpfs", where_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            umount2(where_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }

private:
    fs::path where_;
    bool mounted_ = false;
};

enum class Limit { FileSize, FullFileSystem };

void PrintTo(Limit limit, std::ostream* os)
{
    *os << (limit == Limit::FileSize ? "FileSize" : "FullFileSystem");
}

class FullTarget : public ::testing::TestWithParam<Limit> {};

// Each limit lets a 1 MiB file through and stops a 4 MiB one half way.
TEST_P(FullTarget, FileInHandIsReportedAndThePassGoesOn)
{
    TempDir src, dstRoot;
    std::string dst = dstRoot.path();
    ProcessOptions options;
    std::optional<SmallFileSystem> small;
    if (GetParam() == Limit::FileSize) {
        // The limit is inherited by kalvorin-cli, and SIGXFSZ keeps its
        // default, which ends a process: the program itself must turn a
        // write past the limit into a failed copy.
        options.inChild = [] {
            const rlimit limit{2 * MiB, 2 * MiB};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_DFL);
        };
    } else {
        if (geteuid() != 0)
            GTEST_SKIP() << "mounting a file system needs root";
        small.emplace(dstRoot / "small", 2 * MiB + 512 * KiB);
        if (!small->mounted())
            GTEST_SKIP() << "mounting a file system is not permitted here";
        dst = (dstRoot / "small").string();
    }

    WriteFile(src / "Большой.bin", std::string(4 * MiB, 'B'));
    WriteFile(src / "Средний.bin", std::string(1 * MiB, 'M'));
    WriteFile(src / "Малый.txt", "small");
    WriteFile(fs::path(dst) / "bolqshoj.bin", std::string(256 * KiB, 'o'));
    const Tree sourceBefore = SnapshotTree(src.path());
    const Tree targetBefore = SnapshotTree(dst);

    const ProcessResult r = RunCopy({src.path(), dst}, options);

    EXPECT_EQ(r.status, 1) << "an error was logged";
    EXPECT_EQ(
        LogItems(PassBody(r, src.slashed(), dst + "/")),
        std::multiset<std::string>{Joined(FailedCopyBlock(src.slashed() + "Большой.bin", dst + "/1bolqshoj.bin"))});
    EXPECT_TRUE(SnapshotTree(src.path()) == sourceBefore) << "the source changed";
    const Tree targetAfter = SnapshotTree(dst);
    ExpectEntriesKept(targetBefore, targetAfter);
    const std::map<std::string, std::string> whole{{"srednij.bin", std::string(1 * MiB, 'M')}, {"malyj.txt", "small"}};
    EXPECT_TRUE(NewEntries(targetBefore, targetAfter) == whole) << "the other files are not all there, whole";
}

INSTANTIATE_TEST_SUITE_P(Limits, FullTarget, ::testing::Values(Limit::FileSize, Limit::FullFileSystem),
                         ::testing::PrintToStringParamName());

}  // namespace
