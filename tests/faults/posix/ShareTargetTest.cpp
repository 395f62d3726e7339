// A target on a network share (an sshd of the tests' own on 127.0.0.1,
// mounted through sshfs): no unnamed files, no rename that refuses to
// replace, a server with a file-creation mask of its own, times kept to the
// second. A run there gives what a run into a local folder gives, and a stop
// leaves no hidden file and no part of a file behind.

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "copyrun/ParseJobs.h"
#include "copyrun/posix/PosixFileSystem.h"
#include "faults/CliPass.h"
#include "faults/TreeChanges.h"
#include "support/BigFile.h"
#include "support/DirectoryContents.h"
#include "support/TempDir.h"
#include "support/posix/ListingOrder.h"
#include "support/posix/LoopbackShare.h"
#include "support/posix/SteppedProcess.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Each entry's last-write time, to the second (as the share keeps it).
std::map<std::string, time_t> LastWriteTimes(const fs::path& dir)
{
    std::map<std::string, time_t> times;
    for (const std::string& name : ListingOrder(dir)) {
        struct stat st {};
        EXPECT_EQ(lstat((dir / name).c_str(), &st), 0) << name;
        times[name] = st.st_mtim.tv_sec;
    }
    return times;
}

struct SourceFile {
    const char* name;
    mode_t mode;
    std::string content;
};

// Names that clash with each other and with a name already taken, modes
// that a server's creation mask would narrow, a read-only file, an empty
// one, and one big enough to take many writes.
// clang-format off
const SourceFile SourceFiles[] = {
    {"Первый.txt",        0644, "first"},
    {"первый.txt",        0664, "second"},
    {"ПЕРВЫЙ.txt",        0666, "third"},
    {"Скрипт.sh",         0755, "#!/bin/sh\n"},
    {"Личное.txt",        0600, "mine"},
    {"Только чтение.txt", 0444, "read only"},
    {"Пустой",            0640, ""},
    {"Большой.bin",       0620, std::string(3 << 20, 'b') + "end"},
};
// clang-format on

// Unless told, a run keeps files in flight onto the share, where each call
// waits for a round trip, and one file at a time into a local folder.
TEST(ShareTarget, TakesFilesInFlightUnlessLocal)
{
    TempDir local, work;
    LoopbackShare share(work.path());
    if (!share.mounted())
        GTEST_SKIP() << "no loopback share to test on: " << share.why();
    PosixFileSystem files;
    EXPECT_EQ(files.FilesInFlightSuiting(share.path().string() + "/"), JobsOnAShare);
    EXPECT_EQ(files.FilesInFlightSuiting(local.slashed()), 1u);
    EXPECT_EQ(files.FilesInFlightSuiting(local.slashed() + "missing/"), 1u);
}

TEST(ShareTarget, GivesWhatALocalRunGives)
{
    TempDir src, local, work;
    LoopbackShare share(work.path());
    if (!share.mounted())
        GTEST_SKIP() << "no loopback share to test on: " << share.why();
    time_t seconds = 1'000'000'000;
    for (const SourceFile& f : SourceFiles) {
        WriteFile(src / f.name, f.content);
        ASSERT_EQ(chmod((src / f.name).c_str(), f.mode), 0) << f.name;
        seconds += 86'400 + 7;
        const timespec times[2] = {{seconds - 3600, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (src / f.name).c_str(), times, 0), 0) << f.name;
    }
    WriteFile(local / "pervyj.txt", "already here");
    WriteFile(share.folder() / "pervyj.txt", "already here");
    const Tree sourceBefore = SnapshotTree(src.path());

    const ProcessResult localRun = RunCopy({src.path(), local.path()});
    const ProcessResult shareRun = RunCopy({src.path(), share.path()});

    EXPECT_EQ(shareRun.status, 0) << shareRun.err;
    EXPECT_EQ(localRun.status, 0) << localRun.err;
    EXPECT_EQ(PassBody(shareRun, src.slashed(), share.path().string() + "/"),
              PassBody(localRun, src.slashed(), local.slashed()));
    EXPECT_TRUE(SnapshotTree(src.path()) == sourceBefore) << "the source changed";
    // Names, content and modes as the server keeps them, and the times.
    const Tree copies = SnapshotTree(local.path());
    ASSERT_EQ(copies.size(), std::size(SourceFiles) + 1) << "the local run did not copy every file";
    const Tree onShare = SnapshotTree(share.folder());
    EXPECT_EQ(EntryNames(share.folder()), EntryNames(local.path())) << "no hidden file may be left either";
    for (const auto& [name, entry] : copies) {
        const auto found = onShare.find(name);
        if (found == onShare.end())
            continue;
        EXPECT_TRUE(found->second.content == entry.content) << name;
        EXPECT_EQ(found->second.mode, entry.mode)
            << name << std::oct << ": " << found->second.mode << " for " << entry.mode;
    }
    EXPECT_EQ(LastWriteTimes(share.folder()), LastWriteTimes(local.path()));
    EXPECT_EQ(FileContents(share.path()), FileContents(local.path())) << "the share shows another view of its files";
}

constexpr std::size_t BigBlocks = 16;
constexpr std::uintmax_t BigSize = std::uintmax_t{BigBlocks} << 20;

// A stop while the big file is copied onto the share: once, the files in
// hand are finished and no later one is started; twice, the files in hand
// are abandoned. Either way nothing is left under a hidden name and no part
// of a file under any name. One at a time the big file is the only one in
// hand; with files in flight, the files in hand are those the listing gives
// from one after the last finished, at most one per file in flight.
class ShareTargetStop : public testing::TestWithParam<int> {};

TEST_P(ShareTargetStop, LeavesNoHiddenFileAndNoPartOfAFile)
{
    const int stops = GetParam();
    TempDir src, work;
    LoopbackShare share(work.path());
    if (!share.mounted())
        GTEST_SKIP() << "no loopback share to test on: " << share.why();
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
        WriteFile(src / name, name);
    const fs::path big = src / "big.bin";
    WriteBigFile(big, BigBlocks);
    const std::vector<std::string> order = ListingOrder(src.path());
    const std::size_t bigAt =
        static_cast<std::size_t>(std::find(order.begin(), order.end(), "big.bin") - order.begin());
    std::atomic<bool> caught{false};
    ProcessOptions options;
    options.whileRunning = [&](pid_t pid) {
        SteppedProcess child(pid);
        for (int stop = 0; stop < stops; ++stop) {
            caught = child.RunUntilMidway(big, BigSize);
            if (!caught)
                return;
            child.Deliver(SIGINT);
        }
    };

    const ProcessResult r = RunCopy({src.path(), share.path()}, options);

    ASSERT_TRUE(caught) << "the copy ended before it could be caught under way:\n" << r.out << r.err;
    EXPECT_EQ(r.status, 130) << r.err;
    std::map<std::string, std::string> copied = FileContents(share.folder());
    // Files are finished in the listing's order: the first `finished` ones.
    std::size_t finished = 0;
    while (finished < order.size() && copied.contains(order[finished]))
        ++finished;
    EXPECT_EQ(copied.size(), finished) << "a hidden file, a part of a file or a later file is on the share";
    const std::size_t jobs = JobsUnderTest();
    if (stops == 1) {
        EXPECT_GT(finished, bigAt) << "the file in hand was not finished";
        EXPECT_LE(finished, bigAt + jobs) << "a file was started after the stop";
        EXPECT_TRUE(SameContent(big, share.folder() / "big.bin")) << "the file in hand was not copied whole";
    } else {
        EXPECT_LE(finished, bigAt) << "the file in hand was not abandoned";
        EXPECT_GT(finished + jobs, bigAt) << "a file finished before the stops was lost";
    }
    copied.erase("big.bin");
    for (const auto& [name, content] : copied)
        EXPECT_EQ(content, name);
}

INSTANTIATE_TEST_SUITE_P(Stops, ShareTargetStop, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 1 ? "Once" : "Twice"; });

}  // namespace
