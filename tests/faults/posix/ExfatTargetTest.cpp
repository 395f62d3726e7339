// A target on exFAT through FUSE: no unnamed files, no rename that refuses
// to replace, no hard links. A whole pass of kalvorin-cli still copies every
// file once and whole, replaces nothing and leaves nothing else behind, and
// each copy keeps its source's last-write time.

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "faults/CliPass.h"
#include "faults/TreeChanges.h"
#include "support/TempDir.h"
#include "support/posix/ExfatMount.h"

namespace fs = std::filesystem;

namespace {

TEST(ExfatTarget, EveryFileIsCopiedWholeAndNothingIsReplaced)
{
    TempDir src, work;
    ExfatMount exfat(work.path());
    if (!exfat.mounted())
        GTEST_SKIP() << "no exFAT file system to test on: " << exfat.why();
    const std::string dst = exfat.path().string();
    std::string big(20 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 / 7);
    WriteFile(src / "Большой.bin", big);
    WriteFile(src / "Первый.txt", "first");
    WriteFile(src / "Второй.txt", "second");
    WriteFile(exfat.path() / "pervyj.txt", "already here");
    // exFAT keeps last-write times from 1980 to 2107, to 10 ms.
    const std::map<std::string, time_t> sourceTimes{
        {"Большой.bin", 315532800}, {"Первый.txt", 1000000000}, {"Второй.txt", 4102444800}};
    for (const auto& [name, seconds] : sourceTimes) {
        const timespec times[2] = {{seconds - 86400, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (src / name).c_str(), times, 0), 0) << name;
    }
    const Tree sourceBefore = SnapshotTree(src.path());
    const Tree targetBefore = SnapshotTree(dst);

    const ProcessResult r = RunCopy({src.path(), dst});

    EXPECT_TRUE(PassBody(r, src.slashed(), dst + "/").empty()) << r.out;
    EXPECT_TRUE(SnapshotTree(src.path()) == sourceBefore) << "the source changed";
    const Tree targetAfter = SnapshotTree(dst);
    ExpectEntriesKept(targetBefore, targetAfter);
    EXPECT_EQ(ReadFile(exfat.path() / "bolqshoj.bin").size(), big.size());
    EXPECT_TRUE(ReadFile(exfat.path() / "bolqshoj.bin") == big) << "the big file is not whole";
    const std::map<std::string, std::string> added = NewEntries(targetBefore, targetAfter);
    EXPECT_EQ(added.size(), 3u) << "something besides the copies was left";
    EXPECT_EQ(added.count("1pervyj.txt") ? added.at("1pervyj.txt") : "", "first");
    EXPECT_EQ(added.count("vtoroj.txt") ? added.at("vtoroj.txt") : "", "second");
    const std::map<std::string, std::string> copies{
        {"Большой.bin", "bolqshoj.bin"}, {"Первый.txt", "1pervyj.txt"}, {"Второй.txt", "vtoroj.txt"}};
    for (const auto& [name, copy] : copies) {
        struct stat st {};
        ASSERT_EQ(stat((exfat.path() / copy).c_str(), &st), 0) << copy;
        EXPECT_EQ(st.st_mtim.tv_sec, sourceTimes.at(name)) << copy << ": the last-write time was lost";
    }
}

}  // namespace
