// kalvorin-cli convert reading names typed at a terminal: each name is
// answered as soon as its line is typed, as a person typing expects, and
// an empty name's error line follows the names typed before it.

#include <chrono>
#include <csignal>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/Transliteration.h"
#include "support/ChildProcess.h"
#include "support/posix/ProcessWatch.h"
#include "support/posix/PseudoTerminal.h"

namespace {

TEST(CliConvertOnTerminal, AnswersEachNameAsItIsTyped)
{
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ok()) << "no pseudo terminal";
    const int screen = terminal.terminal();
    ProcessOptions options;
    options.inChild = [screen] {
        dup2(screen, STDIN_FILENO);
        dup2(screen, STDOUT_FILENO);
        dup2(screen, STDERR_FILENO);
    };
    const std::vector<std::pair<std::string, std::string>> typed{
        {"Щука.TXT\n", "shchuka_txt"}, {"\n", "kalvorin-cli: " + std::string(EmptyNameLine)}, {"Ёж\n", "jozh"}};
    std::string unanswered;  // the line that got no answer
    options.whileRunning = [&](pid_t pid) {
        for (const auto& [line, answer] : typed) {
            terminal.Type(line);
            // Far longer than any answer takes; a program that waits for the
            // end of its input before it writes would never answer.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            const bool answered = WaitFor(pid, [&] {
                return terminal.Take().find(answer) != std::string::npos || std::chrono::steady_clock::now() > deadline;
            });
            if (!answered || terminal.Take().find(answer) == std::string::npos) {
                unanswered = line;
                kill(pid, SIGKILL);
                return;
            }
        }
        terminal.Type("\x04");  // the end of input, at the start of a line
    };
    const ProcessResult r = RunProgram(KALVORIN_CLI, {"convert"}, options);

    EXPECT_EQ(unanswered, "") << "no answer to a typed line before the next one:\n" << terminal.Take();
    EXPECT_EQ(r.status, 1) << "an empty name was typed";
}

}  // namespace
