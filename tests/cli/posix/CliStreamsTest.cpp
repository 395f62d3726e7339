// kalvorin-cli when a standard stream fails: the failure is named on
// standard error and the exit status is 1, whatever else went well.

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/DirectoryContents.h"
#include "support/TempDir.h"

namespace {

struct StreamCase {
    const char* label;
    std::vector<std::string> args;  // "SRC" and "DST" stand for the two directories
    // Run in the child: puts the faulty stream in place (async-signal-safe calls only).
    void (*fault)(const char* directory);
    int status;
    std::string err;
};

void PrintTo(const StreamCase& c, std::ostream* os)
{
    *os << c.label;
}

void FullOutput(const char*)
{
    const int full = open("/dev/full", O_WRONLY);
    dup2(full, STDOUT_FILENO);
}

void DirectoryAsInput(const char* directory)
{
    const int dir = open(directory, O_RDONLY | O_DIRECTORY);
    dup2(dir, STDIN_FILENO);
}

void ClosedInput(const char*)
{
    close(STDIN_FILENO);
}

void ClosedOutput(const char*)
{
    close(STDOUT_FILENO);
}

// SIGPIPE as a shell leaves it: this test program ignores it for its own
// writes, and an ignored signal would stay ignored in the child.
void DefaultPipeSignal()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &action, nullptr);
}

// Standard output is a pipe whose reader has gone, as `| head -0` leaves it.
void ReaderGone(const char*)
{
    DefaultPipeSignal();
    int ends[2];
    if (pipe(ends) != 0)
        _exit(127);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
}

class CliStreams : public testing::TestWithParam<StreamCase> {
protected:
    TempDir src, dst;
};

TEST_P(CliStreams, FailureIsReportedAndGivesOne)
{
    const StreamCase& c = GetParam();
    WriteFile(src / "Файл.txt", "content");
    std::vector<std::string> args;
    for (const std::string& a : c.args)
        args.push_back(a == "SRC" ? src.path().string() : a == "DST" ? dst.path().string() : a);
    const std::string directory = src.path().string();
    ProcessOptions options;
    options.inChild = [&c, &directory] { c.fault(directory.c_str()); };

    const ProcessResult r = RunProgram(KALVORIN_CLI, args, options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    if (args[0] == "copy") {
        // The run went on without its log, and no log line reached a copy.
        EXPECT_EQ(FileContents(dst.path()), (std::map<std::string, std::string>{{"fajl.txt", "content"}}));
    }
}

// One case a line, as a table reads best.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, CliStreams, testing::Values(
    StreamCase{"convert_to_full_output", {"convert", "Имя"}, FullOutput, 1,
               "kalvorin-cli: standard output: No space left on device\n"},
    StreamCase{"convert_input_to_full_output", {"convert"}, [](const char* d) {
        FullOutput(d);
        const int input = open("/etc/passwd", O_RDONLY);
        dup2(input, STDIN_FILENO);
    }, 1, "kalvorin-cli: standard output: No space left on device\n"},
    StreamCase{"help_to_full_output", {"--help"}, FullOutput, 1,
               "kalvorin-cli: standard output: No space left on device\n"},
    StreamCase{"convert_directory_as_input", {"convert"}, DirectoryAsInput, 1,
               "kalvorin-cli: standard input: Is a directory\n"},
    StreamCase{"convert_closed_input", {"convert", "--file-names"}, ClosedInput, 1,
               "kalvorin-cli: standard input: Bad file descriptor\n"},
    StreamCase{"convert_names_need_no_input", {"convert", "Имя"}, ClosedInput, 0, ""},
    StreamCase{"copy_log_to_full_output", {"copy", "SRC", "DST"}, FullOutput, 1,
               "kalvorin-cli: standard output: No space left on device\n"},
    StreamCase{"copy_log_to_closed_output", {"copy", "SRC", "DST"}, ClosedOutput, 1,
               "kalvorin-cli: standard output: Bad file descriptor\n"},
    StreamCase{"copy_log_to_gone_reader", {"copy", "SRC", "DST"}, ReaderGone, 1,
               "kalvorin-cli: standard output: Broken pipe\n"},
    StreamCase{"convert_to_gone_reader", {"convert", "Имя"}, ReaderGone, 1,
               "kalvorin-cli: standard output: Broken pipe\n"},
    StreamCase{"convert_input_to_gone_reader", {"convert", "--file-names"}, [](const char* d) {
        ReaderGone(d);
        const int input = open("/etc/passwd", O_RDONLY);
        dup2(input, STDIN_FILENO);
    }, 1, "kalvorin-cli: standard output: Broken pipe\n"}));
// clang-format on

// A reader that takes the first lines and goes, as `| head -2` does, while
// the log has far more to say: the run goes on to its end without its log,
// names the stream once and gives 1.
TEST(CliStreamsReader, ClosingEarlyEndsNeitherTheRunNorItsCopies)
{
    TempDir src, dst;
    std::map<std::string, std::string> expected;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "файл" + std::to_string(i);
        WriteFile(src / (name + ".txt"), name);
        WriteFile(src / ("." + name), "hidden");  // a log line each
        expected["fajl" + std::to_string(i) + ".txt"] = name;
    }
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    // A small pipe, so that the log cannot all fit in it before the reader goes.
    ASSERT_GE(fcntl(ends[0], F_SETPIPE_SZ, 4096), 0);
    ProcessOptions options;
    options.inChild = [&ends] {
        DefaultPipeSignal();
        dup2(ends[1], STDOUT_FILENO);
    };
    std::string firstRead(64, '\0');
    ssize_t readCount = 0;
    options.whileRunning = [&](pid_t) {
        close(ends[1]);  // the child's is the only writer left
        readCount = read(ends[0], firstRead.data(), firstRead.size());
        close(ends[0]);
    };

    const ProcessResult r = RunProgram(KALVORIN_CLI, {"copy", src.path(), dst.path()}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kalvorin-cli: standard output: Broken pipe\n");
    EXPECT_GT(readCount, 0);
    EXPECT_EQ(FileContents(dst.path()), expected);
}

}  // namespace
