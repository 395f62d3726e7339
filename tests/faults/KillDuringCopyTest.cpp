// kalvorin-cli killed outright in the middle of a large copy. Nothing gets a
// chance to clean up, yet no name in the target may hold part of a file.

#include <atomic>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "copyrun/posix/CopyWithoutOverwrite.h"
#include "faults/CliPass.h"
#include "faults/TreeChanges.h"
#include "support/ProcessWatch.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t BigSize = std::size_t{256} << 20;

// Kills the process with SIGKILL once it has read part of `file`, but not
// all of it. False when the process ended before that could be seen.
bool KillMidway(pid_t pid, const fs::path& file, std::uintmax_t size)
{
    return WaitUntilMidway(pid, file, size) && kill(pid, SIGKILL) == 0;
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

// Where the target's file system cannot make an unnamed file, the copy
// takes its other way; a kill in the middle of that must not leave part of a
// file under the target name either. The copy runs in a process of its own.
TEST(KillDuringCopy, OtherWayLeavesNoPartialFileUnderTheName)
{
    TempDir src, dst;
    const fs::path big = src / "big.bin";
    WriteBigFile(big);
    WriteFile(dst / "kept.txt", "already here");
    const Tree sourceBefore = SnapshotTree(src.path());
    const Tree targetBefore = SnapshotTree(dst.path());

    const pid_t child = fork();
    if (child == 0) {
        const std::atomic<bool> never{false};
        std::optional<FileId> created;
        _exit(CopyByExclusiveCreate(big, (dst / "big.bin").string(), never, created) ? 1 : 0);
    }
    const bool killed = KillMidway(child, big, BigSize);
    int status = 0;
    waitpid(child, &status, 0);

    ASSERT_TRUE(killed) << "the copy ended before it could be caught under way";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(SnapshotTree(src.path()) == sourceBefore) << "the source changed";
    const Tree targetAfter = SnapshotTree(dst.path());
    ExpectEntriesKept(targetBefore, targetAfter);
    EXPECT_FALSE(targetAfter.contains("big.bin")) << "part of the file shows under its name";
    // All it may leave is the hidden file it was writing.
    const std::map<std::string, std::string> added = NewEntries(targetBefore, targetAfter);
    EXPECT_LE(added.size(), 1u);
    for (const auto& [name, content] : added)
        EXPECT_TRUE(name.starts_with(".kalvorin-")) << name;
}

}  // namespace
