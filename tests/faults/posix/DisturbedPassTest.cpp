// The directories change under a pass: between the listing and the copy of
// a file, the file goes, becomes unreadable or turns into a FIFO, the source
// directory is moved away, deleted or swapped for a link, the target is
// swapped for a link or turns read-only, or another process takes the name
// just chosen. Each time the affected files get their five-line block, the
// others are copied, and the pass ends as usual; a folder swapped for a link
// changes nothing, as the pass holds the folders it began with.
//
// The change is made by the target writer just before the pass's first copy,
// so it strikes at the same point on every run. The pass runs as an ordinary
// user, for whom permissions hold (root passes every permission check).

#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "copyrun/DirectoryPass.h"
#include "copyrun/ForwardingFileSystem.h"
#include "copyrun/RunState.h"
#include "faults/TreeChanges.h"
#include "support/ChildProcess.h"
#include "support/JobsUnderTest.h"
#include "support/PassLines.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "support/posix/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

struct Dirs {
    TempDir src;
    TempDir dst;
    TempDir aside;  // where a change puts what it takes from the source
};

// One change, made as the copy of the source entry `entry` into the free
// name `target` begins.
using Change = std::function<void(const Dirs&, const std::string& entry, const std::string& target)>;
// Undoes, after the pass, what a change did to the source, so that the
// source can be compared with its state before the pass byte for byte.
using Undo = std::function<void(const Dirs&, const std::string& entry, const Tree& before)>;

// Which copies fail once the change is made: the one in hand, or that one
// and every later one, or none (the file in hand is copied again, under the
// next free name), or none at all (every file is copied as it would have been).
enum class Failing { FileInHand, EveryFile, NoFile, Nothing };

struct Disturbance {
    const char* label;
    Change change;
    Undo undo;  // empty: the source is gone for good
    Failing failing;
    const char* leftUnderTheName = nullptr;  // what another writer put under the chosen name
    const char* targetMovedTo = nullptr;     // where the change moved the target, in `aside`
};

void PrintTo(const Disturbance& d, std::ostream* os)
{
    *os << d.label;
}

const char* const OtherWriterContent = "another writer's";

// Creates `path` from a process of its own, as another program would.
void CreateFromAnotherProcess(const std::string& path)
{
    const pid_t writer = fork();
    if (writer == 0) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        const bool written = fd >= 0 && write(fd, OtherWriterContent, std::strlen(OtherWriterContent)) > 0;
        _exit(written && close(fd) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(writer, &status, 0);
}

const Disturbance Disturbances[] = {
    {"source file vanishes",
     [](const Dirs& d, const std::string& entry, const std::string&) { fs::rename(d.src / entry, d.aside / entry); },
     [](const Dirs& d, const std::string& entry, const Tree&) { fs::rename(d.aside / entry, d.src / entry); },
     Failing::FileInHand},
    {"source file becomes unreadable",
     [](const Dirs& d, const std::string& entry, const std::string&) { chmod((d.src / entry).c_str(), 0); },
     [](const Dirs& d, const std::string& entry, const Tree& before) {
         chmod((d.src / entry).c_str(), before.at(entry).mode & 07777);
     },
     Failing::FileInHand},
    {"source file replaced by a FIFO",
     [](const Dirs& d, const std::string& entry, const std::string&) {
         fs::rename(d.src / entry, d.aside / entry);
         mkfifo((d.src / entry).c_str(), 0644);
     },
     [](const Dirs& d, const std::string& entry, const Tree&) {
         fs::remove(d.src / entry);
         fs::rename(d.aside / entry, d.src / entry);
     },
     Failing::FileInHand},
    {"source directory moved away",
     [](const Dirs& d, const std::string&, const std::string&) { fs::rename(d.src.path(), d.aside / "moved"); },
     [](const Dirs& d, const std::string&, const Tree&) { fs::rename(d.aside / "moved", d.src.path()); },
     Failing::Nothing},
    {"source directory swapped for a link",
     [](const Dirs& d, const std::string& entry, const std::string&) {
         fs::rename(d.src.path(), d.aside / "moved");
         fs::create_directory(d.aside / "elsewhere");
         WriteFile(d.aside / "elsewhere" / entry, "not the source's");
         fs::create_directory_symlink(d.aside / "elsewhere", d.src.path());
     },
     [](const Dirs& d, const std::string&, const Tree&) {
         fs::remove(d.src.path());
         fs::rename(d.aside / "moved", d.src.path());
     },
     Failing::Nothing},
    {"source directory deleted",
     [](const Dirs& d, const std::string&, const std::string&) { fs::remove_all(d.src.path()); }, nullptr,
     Failing::EveryFile},
    {"target directory swapped for a link",
     [](const Dirs& d, const std::string&, const std::string&) {
         fs::rename(d.dst.path(), d.aside / "moved");
         fs::create_directory(d.aside / "elsewhere");
         fs::create_directory_symlink(d.aside / "elsewhere", d.dst.path());
     },
     [](const Dirs&, const std::string&, const Tree&) {}, Failing::Nothing, nullptr, "moved"},
    {"target directory becomes read-only",
     [](const Dirs& d, const std::string&, const std::string&) { chmod(d.dst.path().c_str(), 0555); },
     [](const Dirs&, const std::string&, const Tree&) {}, Failing::EveryFile},
    {"another process takes the chosen name",
     [](const Dirs&, const std::string&, const std::string& target) { CreateFromAnotherProcess(target); },
     [](const Dirs&, const std::string&, const Tree&) {}, Failing::NoFile, OtherWriterContent},
};

struct CopyAttempt {
    std::string source;
    std::string target;
};

// The system's file system, which makes its change as the first copy
// begins, and records every copy.
class DisturbingFileSystem : public ForwardingFileSystem {
public:
    DisturbingFileSystem(const Dirs& dirs, Change change)
        : ForwardingFileSystem(SystemFileSystem())
        , dirs_(dirs)
        , change_(std::move(change))
    {
    }

    std::error_code CopyToNewName(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                                  const std::atomic<bool>& abandon, std::optional<FileId>* created) override
    {
        if (copies.empty())
            change_(dirs_, sourcePath.substr(dirs_.src.slashed().size()), targetPath);
        copies.push_back({sourcePath, targetPath});
        return Inner().CopyToNewName(sourcePath, sourceKind, targetPath, abandon, created);
    }

    std::vector<CopyAttempt> copies;

private:
    const Dirs& dirs_;
    Change change_;
};

// Hands every entry below `root`, and `root` itself, to the unprivileged
// user, so that the pass can change what the test tells it to.
void GiveToUnprivileged(const fs::path& root)
{
    if (geteuid() != 0)
        return;
    ASSERT_EQ(lchown(root.c_str(), NobodyId, NobodyId), 0);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
        ASSERT_EQ(lchown(e.path().c_str(), NobodyId, NobodyId), 0) << e.path();
}

// What the pass reported from its process: the count, the window's events
// ("." and ".." left out) and the copies it tried.
struct PassReport {
    std::string count;
    std::vector<std::string> events;
    std::vector<CopyAttempt> copies;
};

const std::string CopiesMark = "-- copies --";

std::string Serialised(const std::vector<std::string>& events, const std::vector<CopyAttempt>& copies)
{
    std::string out = std::to_string(ProcessedCount) + "\n";
    for (const std::string& event : events)
        if (event != LogEvent(DirectoryLine(".")) && event != LogEvent(DirectoryLine("..")))
            out += event + "\n";
    out += CopiesMark + "\n";
    for (const CopyAttempt& copy : copies)
        out += copy.source + "\n" + copy.target + "\n";
    return out;
}

PassReport Parsed(const std::string& text)
{
    const std::vector<std::string> lines = OutputLines(text);
    PassReport report;
    auto it = lines.begin();
    if (it != lines.end())
        report.count = *it++;
    for (; it != lines.end() && *it != CopiesMark; ++it)
        report.events.push_back(*it);
    if (it != lines.end())
        ++it;
    for (; it != lines.end() && it + 1 != lines.end(); it += 2)
        report.copies.push_back({*it, *(it + 1)});
    return report;
}

class DisturbedPass : public ::testing::TestWithParam<Disturbance> {};

TEST_P(DisturbedPass, AffectedFilesAreReportedAndThePassEnds)
{
    const Disturbance& disturbance = GetParam();
    Dirs dirs;
    const std::map<std::string, std::string> sources{
        {"Первый.txt", "first"}, {"Второй.txt", "second"}, {"Третий.txt", "third"}};
    for (const auto& [name, content] : sources)
        WriteFile(dirs.src / name, content);
    WriteFile(dirs.dst / "vtoroj.txt", "already here");
    for (const TempDir* dir : {&dirs.src, &dirs.dst, &dirs.aside})
        GiveToUnprivileged(dir->path());
    const Tree sourceBefore = SnapshotTree(dirs.src.path());
    const Tree targetBefore = SnapshotTree(dirs.dst.path());

    const std::optional<std::string> text = RunUnprivileged([&] {
        alarm(60);  // a pass that hangs ends here, and the test fails
        MaxFNameLen = 50;
        RecordingHost host;
        DisturbingFileSystem files(dirs, disturbance.change);
        CopyThreadFunc(host, {dirs.src.slashed(), dirs.dst.slashed()}, files, {}, false, JobsUnderTest());
        return Serialised(host.events(), files.copies);
    });
    ASSERT_TRUE(text) << "the pass did not end normally";
    const PassReport report = Parsed(*text);

    // Every file was handed to the copy and counted, failed or not; a file
    // whose name was taken meanwhile, twice.
    const bool retried = disturbance.failing == Failing::NoFile;
    ASSERT_EQ(report.copies.size(), sources.size() + (retried ? 1 : 0));
    if (retried) {
        EXPECT_EQ(report.copies[1].source, report.copies[0].source);
        EXPECT_NE(report.copies[1].target, report.copies[0].target);
    }
    EXPECT_EQ(report.count, std::to_string(sources.size()));

    std::vector<std::string> expected{"start off", "stop on"};
    std::map<std::string, std::string> copied;
    for (std::size_t i = 0; i < report.copies.size(); ++i) {
        const CopyAttempt& copy = report.copies[i];
        const std::string entry = copy.source.substr(dirs.src.slashed().size());
        const std::string targetName = fs::path(copy.target).filename().string();
        if (disturbance.failing == Failing::EveryFile || (i == 0 && disturbance.failing == Failing::FileInHand)) {
            for (const std::string& line : FailedCopyBlock(copy.source, copy.target))
                expected.push_back(LogEvent(line));
        } else if (i > 0 || !retried) {
            copied[targetName] = sources.at(entry);
        }
        if (i == 0 && disturbance.leftUnderTheName)
            copied[targetName] = disturbance.leftUnderTheName;
    }
    expected.insert(expected.end(), {"start on", "stop off", LogEvent(ClosingLine)});
    EXPECT_EQ(report.events, expected);

    if (disturbance.undo) {
        disturbance.undo(dirs, report.copies.front().source.substr(dirs.src.slashed().size()), sourceBefore);
        EXPECT_TRUE(SnapshotTree(dirs.src.path()) == sourceBefore) << "the source changed";
    } else {
        EXPECT_FALSE(fs::exists(dirs.src.path())) << "the deleted source came back";
    }
    // Every copy is in the target the pass began with, wherever it went.
    const fs::path target = disturbance.targetMovedTo ? dirs.aside / disturbance.targetMovedTo : dirs.dst.path();
    const Tree targetAfter = SnapshotTree(target);
    ExpectEntriesKept(targetBefore, targetAfter);
    EXPECT_EQ(NewEntries(targetBefore, targetAfter), copied);
    if (disturbance.targetMovedTo) {
        EXPECT_TRUE(fs::is_empty(dirs.aside / "elsewhere")) << "a copy went where the link leads";
    }
}

INSTANTIATE_TEST_SUITE_P(BetweenListingAndCopy, DisturbedPass, ::testing::ValuesIn(Disturbances),
                         [](const ::testing::TestParamInfo<Disturbance>& info) {
                             std::string name = info.param.label;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
