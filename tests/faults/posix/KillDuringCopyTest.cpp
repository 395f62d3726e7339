// kalvorin-cli killed outright in the middle of a large copy. Nothing gets a
// chance to clean up, yet no name in the target may hold part of a file.

#include <atomic>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "copyrun/posix/CopyWithoutOverwrite.h"
#include "faults/CliPass.h"
#include "faults/TreeChanges.h"
#include "support/BigFile.h"
#include "support/TempDir.h"
#include "support/posix/ExfatMount.h"
#include "support/posix/LimitedCopyCalls.h"
#include "support/posix/SteppedProcess.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t BigSize = std::size_t{256} << 20;

// Kills the process with SIGKILL once it has read part of `file`, but not
// all of it. False when the process ended before that could be seen.
bool KillMidway(pid_t pid, const fs::path& file, std::uintmax_t size)
{
    SteppedProcess child(pid);
    return child.RunUntilMidway(file, size) && kill(pid, SIGKILL) == 0;
}

TEST(KillDuringCopy, NoNameHoldsAPartialFile)
{
    TempDir src, dst;
    const fs::path big = src / "Большой файл.bin";
    WriteBigFile(big);
    WriteFile(src / "Первый.txt", "first");
    WriteFile(src / "Второй.txt", "second");
    // The big file's own name is taken, so that its copy goes under a
    // numbered name and the file already there must stay as it is.
    WriteFile(dst / "bolqshoj_fajl.bin", "already here");
    const Tree sourceBefore = SnapshotTree(src.path());
    const Tree targetBefore = SnapshotTree(dst.path());

    std::atomic<bool> killed{false};
    ProcessOptions options;
    options.whileRunning = [&](pid_t pid) { killed = KillMidway(pid, big, BigSize); };
    const ProcessResult r = RunCopy({src.path(), dst.path()}, options);

    ASSERT_TRUE(killed) << "the copy ended before it could be caught under way:\n" << r.out << r.err;
    EXPECT_EQ(r.status, 128 + SIGKILL);
    EXPECT_TRUE(SnapshotTree(src.path()) == sourceBefore) << "the source changed";
    const Tree targetAfter = SnapshotTree(dst.path());
    ExpectEntriesKept(targetBefore, targetAfter);
    // Whatever was copied before the kill is whole; the big file left nothing.
    const std::map<std::string, std::string> whole{{"pervyj.txt", "first"}, {"vtoroj.txt", "second"}};
    for (const auto& [name, content] : NewEntries(targetBefore, targetAfter)) {
        const auto expected = whole.find(name);
        if (expected == whole.end())
            ADD_FAILURE() << name << " appeared in the target: " << content.substr(0, 60);
        else
            EXPECT_EQ(content, expected->second) << name;
    }
}

// Where the target's file system cannot make an unnamed file, the copy goes
// into a hidden file; a kill in the middle of that must not leave part of a
// file under the target name either: at most the hidden file, and, where
// the name was reserved, the empty reservation. The copy runs in a process
// of its own, after a first small copy that lets it know the way.
struct HiddenWay {
    const char* name;
    const CopyCalls* calls;
    bool onExfat;  // the real thing: exFAT through FUSE, with the system's calls
};

void PrintTo(const HiddenWay& way, std::ostream* os)
{
    *os << way.name;
}

class KillDuringHiddenCopy : public ::testing::TestWithParam<HiddenWay> {};

TEST_P(KillDuringHiddenCopy, LeavesNoContentUnderTheName)
{
    TempDir src, work;
    std::optional<ExfatMount> exfat;
    fs::path dst = work / "target";
    if (GetParam().onExfat) {
        exfat.emplace(work.path());
        if (!exfat->mounted())
            GTEST_SKIP() << "no exFAT file system to test on: " << exfat->why();
        dst = exfat->path();
    } else {
        fs::create_directory(dst);
    }
    const fs::path big = src / "big.bin";
    WriteBigFile(big);
    WriteFile(src / "small.txt", "small");
    WriteFile(dst / "kept.txt", "already here");
    const Tree sourceBefore = SnapshotTree(src.path());
    const Tree targetBefore = SnapshotTree(dst);

    const pid_t child = fork();
    if (child == 0) {
        const std::atomic<bool> never{false};
        for (const char* name : {"small.txt", "big.bin"})
            if (CopyWithoutOverwrite(src / name, dst / name, never, nullptr, ListedKind::Unknown, *GetParam().calls))
                _exit(1);
        _exit(0);
    }
    const bool killed = KillMidway(child, big, BigSize);
    int status = 0;
    waitpid(child, &status, 0);

    ASSERT_TRUE(killed) << "the copy ended before it could be caught under way";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(SnapshotTree(src.path()) == sourceBefore) << "the source changed";
    const Tree targetAfter = SnapshotTree(dst);
    ExpectEntriesKept(targetBefore, targetAfter);
    int hidden = 0;
    for (const auto& [name, content] : NewEntries(targetBefore, targetAfter)) {
        if (name == "small.txt")
            EXPECT_EQ(content, "small");
        else if (name == "big.bin")
            EXPECT_EQ(content, "") << "part of the file shows under its name";
        else
            EXPECT_TRUE(name.starts_with(".kalvorin-") && ++hidden == 1) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, KillDuringHiddenCopy,
                         ::testing::Values(HiddenWay{"HiddenFileRenamed", &NoUnnamedFileCalls, false},
                                           HiddenWay{"HiddenFileOntoReservation", &PlainRenameOnlyCalls, false},
                                           HiddenWay{"Exfat", &SystemCopyCalls(), true}),
                         [](const ::testing::TestParamInfo<HiddenWay>& info) { return info.param.name; });

}  // namespace
