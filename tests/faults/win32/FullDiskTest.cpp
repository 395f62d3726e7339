// The target's disk fills up in the middle of a copy: the file in hand is
// reported and leaves nothing behind, under any name, and the pass goes on
// with the next file. Wine shows a full disk as Windows does
// (ERROR_DISK_FULL) on a small file system that tools/test-windows.sh
// mounts for it when run as root and names in KALVORIN_FULL_DISK.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <windows.h>

#include "faults/CliPass.h"
#include "faults/TreeChanges.h"
#include "platform/Utf8Path.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;

// Each entry of `dir` by its UTF-8 name, hidden ones included, with its
// bytes (a big file by its size only, so that a failure stays readable).
std::map<std::string, std::string> Entries(const fs::path& dir)
{
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        const std::string bytes = e.is_regular_file() ? ReadFile(e.path()) : "<not a file>";
        entries[Utf8(e.path().filename())] =
            bytes.size() < KiB ? bytes : "<" + std::to_string(bytes.size()) + " bytes>";
    }
    return entries;
}

// A directory of the test's own on the small disk, removed with what it holds.
class DirectoryOnTheSmallDisk {
public:
    explicit DirectoryOnTheSmallDisk(const fs::path& disk)
        : path_(disk / ("kalvorin-full-" + std::to_string(GetCurrentProcessId())))
    {
        fs::create_directory(path_);
    }
    ~DirectoryOnTheSmallDisk()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    DirectoryOnTheSmallDisk(const DirectoryOnTheSmallDisk&) = delete;
    DirectoryOnTheSmallDisk& operator=(const DirectoryOnTheSmallDisk&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The small disk holds 2.5 MiB: a 1 MiB file fits beside the 256 KiB one
// already there, a 4 MiB one stops half way.
TEST(FullDisk, FileInHandIsReportedAndThePassGoesOn)
{
    const char* disk = std::getenv("KALVORIN_FULL_DISK");
    if (!disk || !*disk)
        GTEST_SKIP() << "no small disk: tools/test-windows.sh mounts one when run as root";
    TempDir src;
    const DirectoryOnTheSmallDisk dst(PathOf(disk));

    WriteFile(src.path() / PathOf("Большой.bin"), std::string(4 * MiB, 'B'));
    WriteFile(src.path() / PathOf("Средний.bin"), std::string(1 * MiB, 'M'));
    WriteFile(src.path() / PathOf("Малый.txt"), "small");
    WriteFile(dst.path() / "bolqshoj.bin", std::string(256 * KiB, 'o'));
    const std::map<std::string, std::string> sourceBefore = Entries(src.path());

    const std::string srcPath = Utf8(src.path()) + "\\", dstPath = Utf8(dst.path()) + "\\";
    const ProcessResult r = RunCopy({Utf8(src.path()), Utf8(dst.path())});

    EXPECT_EQ(r.status, 1) << "an error was logged";
    EXPECT_EQ(LogItems(PassBody(r, srcPath, dstPath)),
              std::multiset<std::string>{Joined(FailedCopyBlock(srcPath + "Большой.bin", dstPath + "1bolqshoj.bin"))});
    EXPECT_NE(r.err.find("Большой.bin"), std::string::npos) << "the failure is not said on standard error";
    EXPECT_EQ(Entries(src.path()), sourceBefore) << "the source changed";
    // No part of the big file is left, not even under a hidden name.
    EXPECT_EQ(Entries(dst.path()),
              (std::map<std::string, std::string>{
                  {"bolqshoj.bin", "<262144 bytes>"}, {"srednij.bin", "<1048576 bytes>"}, {"malyj.txt", "small"}}));
    EXPECT_EQ(ReadFile(dst.path() / "srednij.bin"), std::string(1 * MiB, 'M'));
}

}  // namespace
