// Entries that are no plain files, in the source of a whole kalvorin-cli run:
// nothing may block on them or read them endlessly. A link to a file is
// copied as that file when it lies in the source (or a folder below it) and
// reported as a failed copy when it lies anywhere else, a link to a directory
// is skipped as a directory, and everything else is reported as a failed
// copy. A watchdog ends a run that
// hangs, so that the test fails instead of stalling the suite.

#include <filesystem>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "faults/CliPass.h"
#include "faults/TreeChanges.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

enum class Outcome { Copied, Skipped, Reported };

struct SpecialEntry {
    std::string name;
    // Makes the entry `at`; false when this system does not permit it.
    std::function<bool(const fs::path& at)> make;
    Outcome outcome;
    std::string targetName = {};  // where a copy goes, or was meant to go
    std::string content = {};     // what a copy holds
};

std::function<bool(const fs::path&)> LinkTo(const fs::path& to)
{
    return [to](const fs::path& at) {
        fs::create_symlink(to, at);
        return true;
    };
}

bool MakeFolderWithFile(const fs::path& at)
{
    fs::create_directory(at);
    WriteFile(at / "внутри.txt", "inside");
    return true;
}

bool MakeFifo(const fs::path& at)
{
    return mkfifo(at.c_str(), 0644) == 0;
}

bool MakeSocket(const fs::path& at)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (at.native().size() >= sizeof address.sun_path)
        return false;
    at.native().copy(address.sun_path, at.native().size());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    return bound;
}

std::function<bool(const fs::path&)> Device(mode_t kind, unsigned major, unsigned minor)
{
    return [=](const fs::path& at) { return mknod(at.c_str(), kind | 0666, makedev(major, minor)) == 0; };
}

class SpecialEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(outside / "real.txt", "outside file");
        WriteFile(src / "plain.txt", "plain");
        // A plain file whose name is taken, to show the target's own entries stay.
        WriteFile(dst / "plain.txt", "already here");
    }

    // Makes the entries (false when one cannot be made here), runs a whole
    // pass over them and checks what each led to.
    bool RunOver(const std::vector<SpecialEntry>& entries)
    {
        for (const SpecialEntry& entry : entries)
            if (!entry.make(src / entry.name))
                return false;
        const Tree sourceBefore = SnapshotTree(src.path());
        const Tree outsideBefore = SnapshotTree(outside.path());
        const Tree targetBefore = SnapshotTree(dst.path());

        ProcessOptions options;
        options.watchdog = 30s;
        const ProcessResult r = RunCopy({src.path(), dst.path()}, options);

        std::multiset<std::string> expectedLog;
        std::map<std::string, std::string> expectedCopies{{"1plain.txt", "plain"}};
        bool anyReported = false;
        for (const SpecialEntry& entry : entries) {
            anyReported = anyReported || entry.outcome == Outcome::Reported;
            if (entry.outcome == Outcome::Copied)
                expectedCopies[entry.targetName] = entry.content;
            else if (entry.outcome == Outcome::Skipped)
                expectedLog.insert(DirectoryLine(entry.name));
            else
                expectedLog.insert(
                    Joined(FailedCopyBlock(src.slashed() + entry.name, dst.slashed() + entry.targetName)));
        }
        EXPECT_EQ(LogItems(PassBody(r, src.slashed(), dst.slashed())), expectedLog);
        EXPECT_EQ(r.status, anyReported ? 1 : 0) << "skipped entries are no failure";
        EXPECT_TRUE(SnapshotTree(src.path()) == sourceBefore) << "the source changed";
        EXPECT_TRUE(SnapshotTree(outside.path()) == outsideBefore) << "a link's target changed";
        const Tree targetAfter = SnapshotTree(dst.path());
        ExpectEntriesKept(targetBefore, targetAfter);
        EXPECT_EQ(NewEntries(targetBefore, targetAfter), expectedCopies);
        return true;
    }

    TempDir src, dst, outside;
};

TEST_F(SpecialEntries, PipesSocketsAndLinksOfEveryKind)
{
    ASSERT_TRUE(RunOver({
        {"Канал", MakeFifo, Outcome::Reported, "kanal"},
        {"socket", MakeSocket, Outcome::Reported, "socket"},
        {"к файлу", LinkTo(outside / "real.txt"), Outcome::Reported, "k_fajlu"},
        {"к соседу.txt", LinkTo("plain.txt"), Outcome::Copied, "k_sosedu.txt", "plain"},
        {"папка", MakeFolderWithFile, Outcome::Skipped},
        {"в папку.txt", LinkTo("папка/внутри.txt"), Outcome::Copied, "v_papku.txt", "inside"},
        {"в обход.txt", LinkTo(src / "папка" / ".." / "plain.txt"), Outcome::Copied, "v_obhod.txt", "plain"},
        {"к каталогу", LinkTo(outside.path()), Outcome::Skipped},
        {"висячая", LinkTo("нигде"), Outcome::Reported, "visjachaja"},
        {"петля", LinkTo("петля"), Outcome::Reported, "petlja"},
        {"пинг", LinkTo("понг"), Outcome::Reported, "ping"},
        {"понг", LinkTo("пинг"), Outcome::Reported, "pong"},
        {"к каналу", LinkTo("Канал"), Outcome::Reported, "k_kanalu"},
        {"к нулям", LinkTo("/dev/zero"), Outcome::Reported, "k_nuljam"},
    }));
}

// A device is never opened: reading one could block, never end, or act on
// the hardware.
TEST_F(SpecialEntries, DeviceNodes)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may make device nodes";
    const bool made = RunOver({
        {"нули", Device(S_IFCHR, 1, 5), Outcome::Reported, "nuli"},
        {"терминал", Device(S_IFCHR, 5, 0), Outcome::Reported, "terminal"},
        {"диск", Device(S_IFBLK, 7, 0), Outcome::Reported, "disk"},
    });
    if (!made)
        GTEST_SKIP() << "making device nodes is not permitted here";
}

}  // namespace
