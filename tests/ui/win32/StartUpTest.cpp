// kalvorin.exe as Windows starts it: the folders of its command line in the
// boxes (a file standing for its folder), exit code 0 once the window is
// closed, --help told in a box, and a command line it cannot use told in the
// same box, with exit code 64.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Utf8Path.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "ui/WindowTexts.h"
#include "ui/form/FormDescription.h"
#include "ui/win32/ControlText.h"
#include "ui/win32/FormControls.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Search {
    DWORD process;
    const wchar_t* className;
    HWND found;
};

// The first visible top-level window of `process` of that class, waited for
// at most 60 s; null if none comes.
HWND WaitForWindow(DWORD process, const wchar_t* className)
{
    for (int i = 0; i < 600; ++i) {
        Search search{process, className, nullptr};
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* search = reinterpret_cast<Search*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                wchar_t name[64];
                if (owner != search->process || !IsWindowVisible(window) ||
                    !GetClassNameW(window, name, static_cast<int>(std::size(name))) ||
                    std::wstring(name) != search->className)
                    return TRUE;
                search->found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        std::this_thread::sleep_for(100ms);
    }
    return nullptr;
}

// The text of the window's box of that name.
std::string FormBoxText(HWND window, const char* name)
{
    return TextOf(GetDlgItem(window, static_cast<int>(ControlIdOf(MainForm(), name))));
}

TEST(StartUp, FoldersOfTheCommandLineFillTheBoxesAndClosingEndsWithZero)
{
    TempDir temp;
    const fs::path source = temp.path() / PathOf("Фото с отпуска");
    const fs::path target = temp.path() / PathOf("Для сайта");
    fs::create_directory(source);
    fs::create_directory(target);
    WriteFile(target / PathOf("уже там.txt"), "x");

    std::string caption;
    std::string sourceBox;
    std::string targetBox;
    ProcessOptions options;
    options.whileRunning = [&](pid_t process) {
        const HWND window = WaitForWindow(static_cast<DWORD>(process), L"KalvorinForm1");
        if (!window)
            return;
        caption = TextOf(window);
        sourceBox = FormBoxText(window, "SrcDir");
        targetBox = FormBoxText(window, "DstDir");
        PostMessageW(window, WM_CLOSE, 0, 0);
    };
    const ProcessResult result =
        RunProgram(KALVORIN_PROGRAM, {Utf8(source), Utf8(target / PathOf("уже там.txt"))}, options);

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(caption, MainForm().window.caption);
    EXPECT_EQ(sourceBox, Utf8(source));
    EXPECT_EQ(targetBox, Utf8(target));
}

TEST(StartUp, HelpAndMoreThanTwoFoldersAreToldInTheUsageBox)
{
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"--help"}, 0},
        {{"-h"}, 0},
        {{"a", "b", "c"}, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::string caption;
        std::string text;
        ProcessOptions options;
        options.whileRunning = [&](pid_t process) {
            const HWND box = WaitForWindow(static_cast<DWORD>(process), L"#32770");
            if (!box)
                return;
            caption = TextOf(box);
            text = TextOf(GetDlgItem(box, 0xFFFF));  // the box's text
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        };
        const ProcessResult result = RunProgram(KALVORIN_PROGRAM, c.args, options);

        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(caption, StartUsageCaption);
        EXPECT_EQ(text, StartUsageBox);
    }
}

// Naming options on the command line: the title names them, and one that
// does not exist is told in the usage box, before the window shows.
TEST(StartUp, NamingOptionsAreShownInTheTitleOrRefused)
{
    std::string caption;
    ProcessOptions options;
    options.whileRunning = [&](pid_t process) {
        const HWND window = WaitForWindow(static_cast<DWORD>(process), L"KalvorinForm1");
        if (!window)
            return;
        caption = TextOf(window);
        PostMessageW(window, WM_CLOSE, 0, 0);
    };
    ProcessResult result = RunProgram(KALVORIN_PROGRAM, {"--scheme=ua", "--separator", "-", "--squeeze"}, options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(caption, std::string(MainForm().window.caption) + " [ua, separator -, squeeze]");

    std::string text;
    options.whileRunning = [&](pid_t process) {
        const HWND box = WaitForWindow(static_cast<DWORD>(process), L"#32770");
        if (!box)
            return;
        text = TextOf(GetDlgItem(box, 0xFFFF));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    };
    result = RunProgram(KALVORIN_PROGRAM, {"--scheme", "iso9"}, options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 64);
    EXPECT_TRUE(text.starts_with("invalid argument 'iso9' for '--scheme'")) << text;
    EXPECT_TRUE(text.ends_with(StartUsageBox)) << text;
}

}  // namespace
