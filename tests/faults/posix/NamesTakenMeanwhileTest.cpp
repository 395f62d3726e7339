// Names taken in the target by other programs while a run searches and
// copies: each file still gets a free name, and nothing is replaced.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "faults/CliPass.h"
#include "support/DirectoryContents.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// `count` files whose names all convert to "__.jpg" (two signs each, which
// the table turns into "_"), each with content of its own.
std::map<std::string, std::string> ClashingFiles(const TempDir& dir, int count)
{
    std::map<std::string, std::string> files;
    for (int i = 0; i < count; ++i) {
        std::string name;
        for (const int sign : {i / 20, i % 20})
            name += std::string("\xe2\x98") + static_cast<char>('\x80' + sign);  // U+2600 + sign
        name += ".jpg";
        const std::string content = "photo " + std::to_string(i);
        WriteFile(dir / name, content);
        files.emplace(name, content);
    }
    return files;
}

// How often each content occurs among the files of `dir`.
std::map<std::string, int> ContentCounts(const fs::path& dir)
{
    std::map<std::string, int> counts;
    for (const auto& [name, content] : FileContents(dir))
        ++counts[content];
    return counts;
}

// Three runs of the same clashing files into one target at once: each run
// copies every file once, the names they race for taken by whichever comes
// first, and all three succeed.
TEST(NamesTakenMeanwhile, ConcurrentRunsOfTheSameFilesAllSucceed)
{
    TempDir src, dst;
    const std::map<std::string, std::string> files = ClashingFiles(src, 300);
    std::vector<ProcessResult> results(3);
    std::vector<std::thread> runs;
    for (ProcessResult& result : results)
        runs.emplace_back([&] { result = RunCopy({src.path(), dst.path()}); });
    for (std::thread& run : runs)
        run.join();

    for (const ProcessResult& r : results) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    std::map<std::string, int> expected;
    for (const auto& [name, content] : files)
        expected[content] = 3;
    EXPECT_EQ(ContentCounts(dst.path()), expected);
}

// Another program creates the numbered names of "__.jpg" one after another
// while a run copies files that all convert to it: the run takes other
// numbers, and every name the other program made keeps its content.
TEST(NamesTakenMeanwhile, AnotherProgramTakingNamesDuringTheRun)
{
    TempDir src, dst;
    const std::map<std::string, std::string> files = ClashingFiles(src, 300);
    const std::string theirs = "another program's";
    int made[2];
    ASSERT_EQ(pipe(made), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // Tells how many names it took.
        int count = 0;
        for (int n = 1; n <= 600; ++n) {
            const std::string path = (dst / (std::to_string(n) + "__.jpg")).string();
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
                continue;
            if (write(fd, theirs.data(), theirs.size()) < 0 || close(fd) != 0)
                _exit(1);
            ++count;
        }
        const std::string text = std::to_string(count);
        _exit(write(made[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    close(made[1]);
    const ProcessResult r = RunCopy({src.path(), dst.path()});
    char text[16] = {};
    const ssize_t length = read(made[0], text, sizeof text - 1);
    close(made[0]);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0 && length > 0);

    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, int> expected;
    for (const auto& [name, content] : files)
        expected[content] = 1;
    expected[theirs] = std::stoi(text);
    EXPECT_EQ(ContentCounts(dst.path()), expected) << "each file copied once, none of the other program's replaced";
}

}  // namespace
