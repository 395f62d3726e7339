// Ctrl-C on kalvorin-cli.exe's console, pressed while a big file is copied:
// the first stops the run after the file in hand, the next abandons that
// file, which leaves nothing behind. The child runs in short steps, frozen
// between them, and the key is pressed while it is frozen, so that each
// Ctrl-C lands in the copy the test means however busy the machine is.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli/StoppedRunLog.h"
#include "platform/Utf8Path.h"
#include "platform/win32/SystemError.h"
#include "support/BigFile.h"
#include "support/ChildProcess.h"
#include "support/DirectoryContents.h"
#include "support/PassLines.h"
#include "support/TempDir.h"
#include "support/win32/CopyWatch.h"
#include "support/win32/TestConsole.h"

namespace fs = std::filesystem;

namespace {

// Big enough that, once Ctrl-C is pressed with a third of it copied at
// most, the child has taken the key long before the copy ends.
constexpr std::size_t BigBlocks = 128;
constexpr std::uintmax_t MiB = 1 << 20;
constexpr std::uintmax_t BigSize = BigBlocks * MiB;

// Each file of `dir` with its bytes, a big one by its size only, so that a
// failure stays readable.
std::map<std::string, std::string> SmallFiles(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& [name, bytes] : FileContents(dir))
        files[name] = bytes.size() < 1024 ? bytes : "<" + std::to_string(bytes.size()) + " bytes>";
    return files;
}

class CliCtrlC : public testing::Test {
protected:
    void SetUp() override
    {
        if (!console.ready())
            GTEST_SKIP() << console.why();
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
            WriteFile(src / name, name);
        WriteBigFile(big, BigBlocks);
    }

    // The small files that the listing gives before the big one.
    std::map<std::string, std::string> FilesBeforeTheBigOne() const
    {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& e : fs::directory_iterator(src.path())) {
            const std::string name = Utf8(e.path().filename());
            if (name == "big.bin")
                break;
            files[name] = name;
        }
        return files;
    }

    // The size of the target's largest file once it stops growing: freezing
    // the child takes effect a moment later.
    std::uintmax_t SettledCopySize() const
    {
        std::uintmax_t written = LargestFileSize(dst.path());
        for (std::uintmax_t before = written + 1; written != before;) {
            before = written;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            written = LargestFileSize(dst.path());
        }
        return written;
    }

    // Runs the child in short steps, frozen between them, until its copy
    // has written at least `from` bytes of the big file and fewer than `to`,
    // and presses Ctrl-C while it is frozen; the child goes on when the key
    // has been pressed. The copy is measured only while the child stands
    // still, so however busy the machine, the child runs no longer between
    // two measures than one step lets it. False when the copy was not
    // caught there.
    bool PressCtrlCMidway(pid_t pid, std::uintmax_t from, std::uintmax_t to) const
    {
        // The steps begin once the child's first copy shows in the target:
        // its listing is read by then. Frozen in the middle of reading a
        // directory, a program under Wine was seen to get an empty listing.
        while (fs::is_empty(dst.path()))
            if (Ended(pid))
                return false;
        for (;;) {
            {
                FrozenProcess frozen(pid);
                if (!frozen.frozen())
                    return false;  // it has ended
                const std::uintmax_t written = SettledCopySize();
                if (written >= to || Ended(pid))
                    return false;
                if (written >= from)
                    return console.PressCtrlC();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // one step of the child
        }
    }

    // As PressCtrlCMidway, for a press that must end the copy: pressed
    // again at each MiB the copy goes on past `from`, until the child has
    // ended, so that a console event that comes to the child late (after
    // the copy it was meant for) still finds one that does not. True when
    // pressed at least once before `to`.
    bool PressCtrlCUntilTheCopyEnds(pid_t pid, std::uintmax_t from, std::uintmax_t to) const
    {
        bool pressed = false;
        std::uintmax_t nextPress = from;
        for (;;) {
            {
                FrozenProcess frozen(pid);
                if (!frozen.frozen())
                    return pressed;  // it has ended
                const std::uintmax_t written = SettledCopySize();
                if (Ended(pid))
                    return pressed;
                if (written >= to && !pressed)
                    return false;
                if (written >= nextPress && written < to) {
                    if (!console.PressCtrlC())
                        return false;
                    pressed = true;
                    nextPress = written + MiB;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // one step of the child
        }
    }

    ProcessResult Run(const ProcessOptions& options) const
    {
        return RunProgram(KALVORIN_CLI, {"copy", Utf8(src.path()), Utf8(dst.path())}, options);
    }

    TestConsole console;
    TempDir src, dst;
    const fs::path big = src / "big.bin";
};

TEST_F(CliCtrlC, StopsTheRunAfterTheFileInHand)
{
    std::atomic<bool> caught{false};
    ProcessOptions options;
    options.whileRunning = [&](pid_t pid) { caught = PressCtrlCMidway(pid, MiB, BigSize / 3); };
    const ProcessResult r = Run(options);

    ASSERT_TRUE(caught) << "the copy could not be caught under way:\n" << r.out << r.err;
    EXPECT_EQ(r.status, 130);
    EXPECT_EQ(r.err, "kalvorin-cli: the run was stopped by Ctrl-C\n");
    ExpectOnlyTheWindowsLog(r, Utf8(src.path()) + "\\", Utf8(dst.path()) + "\\");
    // The copy in hand ran to its end; no later entry was read.
    EXPECT_TRUE(SameContent(big, dst / "big.bin")) << "the file in hand was not copied whole";
    fs::remove(dst / "big.bin");
    EXPECT_EQ(SmallFiles(dst.path()), FilesBeforeTheBigOne());
}

TEST_F(CliCtrlC, SecondCtrlCAbandonsTheCopyInHand)
{
    std::atomic<bool> caught{false};
    ProcessOptions options;
    options.whileRunning = [&](pid_t pid) {
        // The second press waits until the copy has gone on after the first,
        // so that the two cannot merge; it is pressed again while the copy
        // goes on, should the console hand it to the child late.
        caught = PressCtrlCMidway(pid, MiB, BigSize / 3) &&
                 PressCtrlCUntilTheCopyEnds(pid, LargestFileSize(dst.path()) + 1, BigSize * 2 / 3);
    };
    const ProcessResult r = Run(options);

    ASSERT_TRUE(caught) << "the copy could not be caught under way:\n" << r.out << r.err;
    EXPECT_EQ(r.status, 130);
    // The abandoned copy is reported in the system's words.
    EXPECT_EQ(r.err, "kalvorin-cli: big.bin: " + SystemError(ERROR_OPERATION_ABORTED).message() +
                         "\nkalvorin-cli: the run was stopped by Ctrl-C\n");
    // Nothing of the big file is left, under any name; no later entry was read.
    EXPECT_EQ(SmallFiles(dst.path()), FilesBeforeTheBigOne());
}

}  // namespace
