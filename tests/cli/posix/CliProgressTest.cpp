// kalvorin-cli copy on a terminal: the progress line on standard error and
// the log on standard output share one screen, and a log line must never
// land on the progress line. The child writes both streams to a pseudo
// terminal; the test replays what it wrote as a terminal shows it.

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/BigFile.h"
#include "support/ChildProcess.h"
#include "support/PassLines.h"
#include "support/TempDir.h"
#include "support/posix/ProcessWatch.h"
#include "support/posix/PseudoTerminal.h"
#include "support/posix/SteppedProcess.h"

namespace {

constexpr std::size_t BigBlocks = 128;
constexpr std::uintmax_t BigSize = std::uintmax_t{BigBlocks} << 20;

// The lines a terminal shows for `bytes`: a CR goes back to the line's
// start, where later characters overwrite earlier ones; trailing blanks
// are not seen.
std::vector<std::string> Screen(const std::string& bytes)
{
    std::vector<std::vector<std::string>> lines(1);
    std::size_t column = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            column = 0;
            if (c == '\n')
                lines.emplace_back();
            ++i;
            continue;
        }
        std::size_t length = 1;  // one character, all its UTF-8 bytes
        while (i + length < bytes.size() && (static_cast<unsigned char>(bytes[i + length]) & 0xC0) == 0x80)
            ++length;
        std::vector<std::string>& line = lines.back();
        if (line.size() <= column)
            line.resize(column + 1, " ");
        line[column++] = bytes.substr(i, length);
        i += length;
    }
    std::vector<std::string> shown;
    for (const std::vector<std::string>& line : lines) {
        std::string text;
        for (const std::string& character : line)
            text += character;
        shown.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    while (!shown.empty() && shown.back().empty())
        shown.pop_back();
    return shown;
}

// What a run over a source with lines to log and a big file writes on its
// terminal, standard error: held for longer than the progress's period in
// the middle of the big copy, the run draws its progress as soon as it goes
// on, while lines of the pass are still to come. Standard output goes to the
// terminal too, or to `output` when given.
struct TerminalRun {
    ProcessResult result;
    std::string bytes;     // all that reached the terminal
    bool shownUnderWay{};  // the progress was drawn before the run ended
};

TerminalRun RunOnTerminal(const TempDir& src, const TempDir& dst, const std::filesystem::path& output = {})
{
    for (const char* name : {"a.txt", "b.txt", ".hidden"})
        WriteFile(src / name, name);
    const std::filesystem::path big = src / "big.bin";
    WriteBigFile(big, BigBlocks);

    TerminalRun run;
    PseudoTerminal terminal;
    if (!terminal.ok()) {
        ADD_FAILURE() << "no pseudo terminal";
        return run;
    }
    const int screen = terminal.terminal();
    ProcessOptions options;
    options.inChild = [screen, &output] {
        const int out = output.empty() ? screen : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(screen, STDERR_FILENO);
    };
    std::atomic<bool> shownUnderWay{false};
    options.whileRunning = [&](pid_t pid) {
        {
            SteppedProcess child(pid);
            if (!child.RunUntilMidway(big, BigSize))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        }
        shownUnderWay = WaitFor(pid, [&] { return terminal.Take().find("\rОбработано") != std::string::npos; });
    };
    run.result = RunProgram(KALVORIN_CLI, {"copy", src.path(), dst.path()}, options);
    run.bytes = terminal.Take();
    run.shownUnderWay = shownUnderWay;
    return run;
}

TEST(CliProgress, LogLinesNeverShareTheProgressLine)
{
    TempDir src, dst;
    const TerminalRun run = RunOnTerminal(src, dst);
    const std::string& bytes = run.bytes;

    EXPECT_EQ(run.result.status, 0) << bytes;
    ASSERT_TRUE(run.shownUnderWay) << "the progress was never drawn during the run:\n" << bytes;
    ASSERT_LT(bytes.find("\rОбработано"), bytes.find(ClosingLine)) << "the run ended before its progress showed";

    // Every line is a line of the log, as standard output would hold it,
    // but the last, which holds the final count alone.
    const std::vector<std::string> shown = Screen(bytes);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Обработано файлов: 3");
    const std::vector<std::string> header = RunHeader(src.slashed(), dst.slashed());
    ASSERT_GE(shown.size(), header.size() + 2);
    EXPECT_EQ(std::vector(shown.begin(), shown.begin() + static_cast<long>(header.size())), header);
    EXPECT_EQ(shown[shown.size() - 2], ClosingLine);
    for (auto it = shown.begin() + static_cast<long>(header.size()); it != shown.end() - 2; ++it)
        EXPECT_TRUE(*it == DirectoryLine(".") || *it == DirectoryLine("..") || *it == HiddenLine(".hidden")) << *it;
}

// With the log sent to a file, the lines written after the progress showed
// (the closing line at least) reach the file, not the terminal: the count
// stays in sight, never wiped, and only ever grows in place.
TEST(CliProgress, LogToAFileLeavesTheProgressInSight)
{
    TempDir src, dst, logDir;
    const std::filesystem::path log = logDir / "log.txt";
    const TerminalRun run = RunOnTerminal(src, dst, log);

    EXPECT_EQ(run.result.status, 0) << run.bytes;
    ASSERT_TRUE(run.shownUnderWay) << "the progress was never drawn during the run:\n" << run.bytes;
    EXPECT_EQ(run.bytes.find("\r "), std::string::npos) << "the progress was wiped:\n" << run.bytes;
    EXPECT_EQ(Screen(run.bytes), std::vector<std::string>{"Обработано файлов: 3"}) << run.bytes;
    EXPECT_NE(ReadFile(log).find(ClosingLine), std::string::npos);
}

}  // namespace
