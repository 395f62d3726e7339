// kalvorin-cli copy stopped from outside. SIGINT or SIGTERM stops the run
// after the file in hand, a second one abandons that file, and one that
// comes before the pass begins still stops it. The child is held between two
// system calls while it is signalled, so that each signal lands exactly where
// the test means it to.

#include <atomic>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli/StoppedRunLog.h"
#include "support/BigFile.h"
#include "support/ChildProcess.h"
#include "support/DirectoryContents.h"
#include "support/PassLines.h"
#include "support/TempDir.h"
#include "support/posix/ListingOrder.h"
#include "support/posix/StallingMount.h"
#include "support/posix/SteppedProcess.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t BigBlocks = 64;
constexpr std::uintmax_t BigSize = std::uintmax_t{BigBlocks} << 20;

class CliStop : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
            WriteFile(src / name, name);
        WriteBigFile(big, BigBlocks);
    }

    // The small files that the listing gives before the big one.
    std::map<std::string, std::string> FilesBeforeTheBigOne() const
    {
        std::map<std::string, std::string> files;
        for (const std::string& name : ListingOrder(src.path())) {
            if (name == "big.bin")
                break;
            files[name] = name;
        }
        return files;
    }

    ProcessResult Run(const ProcessOptions& options) const
    {
        return RunProgram(KALVORIN_CLI, {"copy", src.path(), dst.path()}, options);
    }

    TempDir src, dst;
    const fs::path big = src / "big.bin";
};

struct SignalCase {
    int signal;
    int status;
    const char* err;
};

void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << c.signal;
}

// One case a line, as a table reads best.
// clang-format off
const SignalCase StopSignals[] = {
    {SIGINT, 130, "kalvorin-cli: the run was stopped by SIGINT\n"},
    {SIGTERM, 143, "kalvorin-cli: the run was stopped by SIGTERM\n"},
};
// clang-format on

class CliStopBySignal : public CliStop, public testing::WithParamInterface<SignalCase> {};

TEST_P(CliStopBySignal, AfterTheFileInHand)
{
    const SignalCase& c = GetParam();
    std::atomic<bool> caught{false};
    ProcessOptions options;
    options.whileRunning = [&](pid_t pid) {
        SteppedProcess child(pid);
        caught = child.RunUntilMidway(big, BigSize);
        if (caught)
            child.Deliver(c.signal);
    };
    const ProcessResult r = Run(options);

    ASSERT_TRUE(caught) << "the copy ended before it could be caught under way:\n" << r.out << r.err;
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    ExpectOnlyTheWindowsLog(r, src.slashed(), dst.slashed());
    // The copy in hand ran to its end; no later entry was read.
    EXPECT_TRUE(SameContent(big, dst / "big.bin")) << "the file in hand was not copied whole";
    std::map<std::string, std::string> copied = FileContents(dst.path());
    copied.erase("big.bin");
    EXPECT_EQ(copied, FilesBeforeTheBigOne());
}

INSTANTIATE_TEST_SUITE_P(Signals, CliStopBySignal, testing::ValuesIn(StopSignals));

TEST_F(CliStop, SecondInterruptAbandonsTheCopyInHand)
{
    std::atomic<bool> caught{false};
    ProcessOptions options;
    options.whileRunning = [&](pid_t pid) {
        SteppedProcess child(pid);
        if (!child.RunUntilMidway(big, BigSize))
            return;
        child.Deliver(SIGINT);
        caught = child.RunUntilMidway(big, BigSize);
        child.Deliver(SIGINT);
    };
    const ProcessResult r = Run(options);

    ASSERT_TRUE(caught) << "the copy ended before it could be caught under way:\n" << r.out << r.err;
    EXPECT_EQ(r.status, 130);
    EXPECT_TRUE(r.err.ends_with("kalvorin-cli: the run was stopped by SIGINT\n")) << r.err;
    // Nothing of the big file is left, under any name; no later entry was read.
    EXPECT_EQ(FileContents(dst.path()), FilesBeforeTheBigOne());
}

// A target that stopped answering (each write stalls for ten minutes): the
// first signal comes during a stalled write and the second one, counted
// apart from it, breaks the write off, so the run ends without waiting for
// it, and nothing of the file in hand is left under any name. With files
// in flight, every worker's stalled write is broken off alike.
class CliStopOnAStalledTarget : public testing::TestWithParam<SignalCase> {};

TEST_P(CliStopOnAStalledTarget, SecondSignalAbandonsAStalledWrite)
{
    const SignalCase& c = GetParam();
    TempDir src;
    WriteFile(src / "a.bin", std::string(1 << 20, 'a'));
    WriteFile(src / "b.bin", "b");
    for (const char* jobs : {"1", "4"}) {
        // A mount of its own each: a write stalled before is no sign of this run.
        TempDir work;
        StallingMount target(work.path(), 600);
        if (!target.mounted())
            GTEST_SKIP() << "no stalling file system to test on: " << target.why();
        std::atomic<bool> stalled{false};
        ProcessOptions options;
        options.watchdog = 60s;
        options.whileRunning = [&](pid_t pid) {
            stalled = target.WaitForAStalledWrite(30s);
            if (!stalled)
                return;
            kill(pid, c.signal);
            std::this_thread::sleep_for(500ms);
            kill(pid, c.signal);
        };
        const ProcessResult r = RunProgram(KALVORIN_CLI, {"copy", "--jobs", jobs, src.path(), target.path()}, options);

        ASSERT_TRUE(stalled) << "no write stalled:\n" << r.out << r.err;
        EXPECT_FALSE(r.timedOut) << "the stalled write was not broken off, --jobs " << jobs;
        EXPECT_EQ(r.status, c.status) << "--jobs " << jobs;
        EXPECT_TRUE(r.err.ends_with(c.err)) << "--jobs " << jobs << ": " << r.err << r.out;
        EXPECT_EQ(FileContents(target.folder()), (std::map<std::string, std::string>{}))
            << "something was left in the target, --jobs " << jobs;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, CliStopOnAStalledTarget, testing::ValuesIn(StopSignals));

// A signal that is already waiting when the program starts is taken before
// the pass begins: the pass still runs its course but hands over no entry.
TEST_F(CliStop, InterruptBeforeThePassBegins)
{
    ProcessOptions options;
    options.inChild = [] {
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        sigprocmask(SIG_BLOCK, &interrupt, nullptr);
        raise(SIGINT);  // waits, blocked, through the start of the program
    };
    const ProcessResult r = Run(options);

    EXPECT_EQ(r.status, 130);
    EXPECT_EQ(r.err, "kalvorin-cli: the run was stopped by SIGINT\n");
    std::vector<std::string> expected = RunHeader(src.slashed(), dst.slashed());
    expected.push_back(ClosingLine);
    EXPECT_EQ(OutputLines(r.out), expected);
    EXPECT_TRUE(FileContents(dst.path()).empty());
}

}  // namespace
