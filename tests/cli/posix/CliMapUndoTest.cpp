// kalvorin-cli copy --map and undo: the map names every entry made, and
// undo takes back exactly what is still the run's own.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "cli/CliProcess.h"
#include "cli/RunMap.h"
#include "support/DirectoryContents.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class CliMapUndo : public testing::Test {
protected:
    ProcessResult Copy(std::vector<std::string> options, const ProcessOptions& process = {})
    {
        options.insert(options.begin(), "copy");
        options.push_back("--map");
        options.push_back(map.string());
        options.push_back(src.path());
        options.push_back(dst.path());
        return RunProgram(KALVORIN_CLI, options, process);
    }

    std::vector<MapRow> Rows()
    {
        std::string error;
        const auto rows = ReadMap(ReadFile(map), error);
        EXPECT_TRUE(rows) << error;
        return rows ? *rows : std::vector<MapRow>{};
    }

    // A tree whose names a line-based map could break.
    void FillAwkwardTree()
    {
        fs::create_directories(src / "Папка\tс табом" / "line\nbreak");
        WriteFile(src / "Папка\tс табом" / "a\\b.txt", "backslash");
        WriteFile(src / "Папка\tс табом" / "line\nbreak" / "x\xFFy.bin", "not utf-8");
        WriteFile(src / "Фото.JPG", "photo");
        WriteFile(src / "\r.txt", "cr");
    }

    // `folders` folders of `files` files of `size` bytes each.
    void FillBigTree(int folders, int files, std::size_t size)
    {
        for (int folder = 0; folder < folders; ++folder) {
            const fs::path dir = src / ("Папка " + std::to_string(folder));
            fs::create_directory(dir);
            for (int i = 0; i < files; ++i)
                WriteFile(dir / ("Файл " + std::to_string(i)), std::string(size, 'a' + i % 26));
        }
    }

    // copy -r, sent `signal` once its map has grown past `bytes`; `sent`
    // tells whether it was.
    ProcessResult CopyUntilMapped(int signal, std::uintmax_t bytes, bool& sent)
    {
        ProcessOptions options;
        options.whileRunning = [&](pid_t pid) {
            for (int wait = 0; wait < 2000; ++wait) {
                std::error_code error;
                const auto size = fs::file_size(map, error);
                if (!error && size > bytes) {
                    kill(pid, signal);
                    sent = true;
                    return;
                }
                std::this_thread::sleep_for(5ms);
            }
        };
        return Copy({"-r"}, options);
    }

    TempDir src, dst, maps;
    fs::path map = maps / "run.map";
};

// Every file and folder the run made is a row, its source and target
// exactly as they are named on disk, the folder before what it holds.
TEST_F(CliMapUndo, MapNamesEveryEntryMade)
{
    FillAwkwardTree();
    WriteFile(dst / "foto.jpg", "earlier");
    const ProcessResult r = Copy({"-r"});
    ASSERT_EQ(r.status, 0) << r.err;

    std::set<std::string> targets;
    const std::vector<MapRow> rows = Rows();
    ASSERT_FALSE(rows.empty());
    // The target's own time is kept before its first entry is made.
    EXPECT_EQ(rows.front().kind, MapKind::FolderTime);
    EXPECT_EQ(rows.front().target + "/", dst.slashed());
    for (const MapRow& row : rows) {
        if (row.kind == MapKind::FolderTime)
            continue;
        EXPECT_TRUE(row.source.starts_with(src.slashed())) << row.source;
        EXPECT_TRUE(row.target.starts_with(dst.slashed())) << row.target;
        EXPECT_TRUE(targets.insert(row.target).second) << row.target;
        if (row.kind == MapKind::File) {
            EXPECT_EQ(ReadFile(row.target), ReadFile(row.source)) << row.target;
        } else {
            EXPECT_TRUE(fs::is_directory(row.target)) << row.target;
            EXPECT_TRUE(fs::is_directory(row.source)) << row.source;
        }
        const fs::path parent = fs::path(row.target).parent_path();
        if (parent != dst.path()) {
            EXPECT_TRUE(targets.contains(parent.string())) << "folder mapped after its contents: " << row.target;
        }
    }
    std::set<std::string> made;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dst.path()))
        made.insert(e.path().string());
    made.erase((dst / "foto.jpg").string());
    EXPECT_EQ(targets, made);
    EXPECT_EQ(targets.size(), 6u);  // two folders, four files
}

// A copy taken back leaves the target exactly as it was: names, content,
// modes and times of what was there before, the folders' own times too. The dry run says the same and
// removes nothing.
TEST_F(CliMapUndo, UndoRestoresTheTargetAndTheDryRunAgrees)
{
    FillAwkwardTree();
    fs::create_directory(dst / "kept");
    WriteFile(dst / "kept" / "old.txt", "old");
    const auto before = SnapshotTree(dst.path());
    const auto times = FolderTimes(dst.path());
    ASSERT_EQ(Copy({"-r"}).status, 0);
    const auto copied = SnapshotTree(dst.path());

    const ProcessResult dry = RunProgram(KALVORIN_CLI, {"undo", "-n", map.string()});
    EXPECT_EQ(SnapshotTree(dst.path()), copied);
    const ProcessResult real = RunProgram(KALVORIN_CLI, {"undo", map.string()});
    EXPECT_EQ(real.status, 0) << real.err;
    EXPECT_EQ(real.err, "");
    EXPECT_EQ(dry.status, real.status);
    EXPECT_EQ(dry.out, real.out);
    EXPECT_EQ(dry.err, real.err);
    EXPECT_EQ(SnapshotTree(dst.path()), before);
    EXPECT_EQ(FolderTimes(dst.path()), times);
    EXPECT_EQ(std::count(real.out.begin(), real.out.end(), '\n'), 6) << real.out;
}

// An entry changed since the run, or a folder given something since, is
// kept and named; everything else is taken back.
TEST_F(CliMapUndo, UndoKeepsWhatChangedSince)
{
    FillAwkwardTree();
    ASSERT_EQ(Copy({"-r"}).status, 0);
    const std::vector<MapRow> rows = Rows();
    std::string changed, folder;
    for (const MapRow& row : rows) {
        if (row.kind == MapKind::File && row.source.ends_with("a\\b.txt"))
            changed = row.target;
        if (row.kind == MapKind::Folder && row.source.ends_with("break"))
            folder = row.target;
    }
    ASSERT_FALSE(changed.empty());
    ASSERT_FALSE(folder.empty());
    WriteFile(changed, "edited");
    WriteFile(fs::path(folder) / "new.txt", "added since");

    const ProcessResult dry = RunProgram(KALVORIN_CLI, {"undo", "--dry-run", map.string()});
    const ProcessResult r = RunProgram(KALVORIN_CLI, {"undo", map.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dry.status, r.status);
    EXPECT_EQ(dry.out, r.out);
    EXPECT_EQ(dry.err, r.err);
    EXPECT_NE(r.err.find("changed since the run; kept"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not empty; kept"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(changed), "edited");
    EXPECT_EQ(ReadFile(fs::path(folder) / "new.txt"), "added since");
    // What was made and stayed the run's own is gone; the folders that hold
    // what is kept stay.
    std::set<std::string> left;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dst.path()))
        left.insert(e.path().string());
    EXPECT_EQ(left, (std::set<std::string>{fs::path(changed).parent_path().string(), changed, folder,
                                           (fs::path(folder) / "new.txt").string()}));

    // A second undo finds the rest gone and changes nothing.
    const ProcessResult again = RunProgram(KALVORIN_CLI, {"undo", map.string()});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("already gone"), std::string::npos) << again.err;
    EXPECT_EQ(ReadFile(changed), "edited");
}

// A run stopped in the middle (SIGTERM) maps exactly what it made; one
// killed (SIGKILL) leaves no part of a file under any name, and a map whose
// complete rows undo takes back: all that may stay is the one entry made as
// the kill came, before its row was written.
TEST_F(CliMapUndo, InterruptedRunMapsWhatItMade)
{
    FillBigTree(10, 40, 100000);
    struct Case {
        int signal;
        std::size_t unmapped;  // entries that may be made and not mapped
    };
    for (const Case c : {Case{SIGTERM, 0}, Case{SIGKILL, 1}}) {
        SCOPED_TRACE(c.signal);
        fs::remove(map);
        bool signalled = false;
        const ProcessResult r = CopyUntilMapped(c.signal, 3000, signalled);
        ASSERT_TRUE(signalled);
        if (r.status == 0) {
            ADD_FAILURE() << "the run ended before the signal came";
            continue;
        }
        EXPECT_EQ(r.status, 128 + c.signal) << r.err;

        std::set<std::string> mapped;
        for (const MapRow& row : Rows())
            if (row.kind != MapKind::FolderTime)
                mapped.insert(row.target);
        std::size_t unmapped = 0;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(dst.path())) {
            unmapped += mapped.contains(e.path().string()) ? 0 : 1;
            if (e.is_regular_file()) {
                EXPECT_EQ(fs::file_size(e.path()), 100000u) << e.path();
            }
        }
        EXPECT_LE(unmapped, c.unmapped);

        // An unmapped file keeps the folder it lies in, which undo names.
        const ProcessResult undo = RunProgram(KALVORIN_CLI, {"undo", map.string()});
        EXPECT_TRUE(undo.status == 0 || unmapped == 1) << undo.err;
        EXPECT_EQ(EntryNames(dst.path()).size(), unmapped);
        fs::remove_all(dst.path());
        fs::create_directory(dst.path());
    }
}

}  // namespace
