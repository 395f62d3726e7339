// kalvorin-cli when a standard stream fails: the failure is named on
// standard error and the exit status is 1, whatever else went well.

#include <fcntl.h>
#include <functional>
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
               "kalvorin-cli: standard output: Bad file descriptor\n"}));
// clang-format on

}  // namespace
