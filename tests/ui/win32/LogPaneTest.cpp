// The native window's log: lines in order from any thread, CR LF between
// them on the clipboard, the user's selection and view kept, a log longer
// than an edit box holds by default, and the keyboard around it.

#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "copyrun/RunTexts.h"
#include "platform/win32/WideText.h"
#include "support/WindowTest.h"
#include "ui/win32/WindowRunHost.h"

using namespace std::chrono_literals;

namespace {

std::wstring ClipboardText(HWND owner)
{
    std::wstring text;
    if (!OpenClipboard(owner))
        return L"<clipboard not opened>";
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

std::pair<DWORD, DWORD> Selection(HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// A key pressed while `control` has the focus, as the program's loop hands
// it to the window.
void PressKey(TForm1& window, HWND control, WPARAM key)
{
    for (const UINT message : {WM_KEYDOWN, WM_KEYUP}) {
        MSG press{control, message, key, 1, 0, {}};
        if (!window.TakeKeyboardMessage(press)) {
            TranslateMessage(&press);
            DispatchMessageW(&press);
        }
    }
}

class LogPaneTest : public WindowTest {};

TEST_F(LogPaneTest, LinesStandOnLinesOfTheirOwnAndCopyWithCrLf)
{
    window->AddToLog("Отчёт за 2011.TXT");
    window->AddToLog("");
    window->AddToLog("<end>---Обработка завершена.---</end>");
    EXPECT_EQ(LogLines(*window), (std::vector<std::string>{"Отчёт за 2011.TXT", "", ClosingLine}));

    Click(window->Button4);
    EXPECT_EQ(ClipboardText(window->Handle), WideFromUtf8("Отчёт за 2011.TXT\r\n\r\n" + ClosingLine));
    // The whole log is selected, as the user sees what was copied.
    EXPECT_EQ(Selection(window->Log), std::make_pair(DWORD{0}, static_cast<DWORD>(GetWindowTextLengthW(window->Log))));

    Click(window->Button3);
    EXPECT_EQ(LogLines(*window), std::vector<std::string>{});
    window->AddToLog("after clearing");
    EXPECT_EQ(LogLines(*window), std::vector<std::string>{"after clearing"});
}

// An edit box holds 32K characters unless told otherwise; a run over
// thousands of files writes far more.
TEST_F(LogPaneTest, LogHoldsALongRunWhole)
{
    const std::string line(60, 'x');
    for (int i = 0; i < 700; ++i)
        window->AddToLog(std::to_string(i) + line);
    const std::vector<std::string> lines = LogLines(*window);
    ASSERT_EQ(lines.size(), 700u);
    EXPECT_EQ(lines.back(), "699" + line);
}

TEST_F(LogPaneTest, AppendingKeepsTheUsersSelectionAndAViewOfTheEndFollowsIt)
{
    for (int i = 0; i < 200; ++i)
        window->AddToLog("line " + std::to_string(i));
    SendMessageW(window->Log, EM_SETSEL, 5, 9);
    window->AddToLog("one more");
    EXPECT_EQ(Selection(window->Log), std::make_pair(DWORD{5}, DWORD{9}));

    // The view shows the end: it follows the new lines.
    SendMessageW(window->Log, WM_VSCROLL, SB_BOTTOM, 0);
    window->AddToLog("and another");
    SCROLLINFO view{};
    view.cbSize = sizeof view;
    view.fMask = SIF_ALL;
    GetScrollInfo(window->Log, SB_VERT, &view);
    EXPECT_GE(view.nPos + static_cast<int>(view.nPage), view.nMax);

    // The view shows the top: it stays there.
    SendMessageW(window->Log, WM_VSCROLL, SB_TOP, 0);
    window->AddToLog("and a last one");
    EXPECT_EQ(SendMessageW(window->Log, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// Lines a worker queued come before a line the window's thread writes after
// them, each once.
TEST_F(LogPaneTest, WorkerLinesKeepTheirOrderAgainstTheWindowsOwn)
{
    std::thread worker([this] {
        for (int i = 0; i < 100; ++i)
            window->AddToLog("worker " + std::to_string(i));
    });
    worker.join();
    window->AddToLog("window");
    PumpWaiting();

    std::vector<std::string> expected;
    for (int i = 0; i < 100; ++i)
        expected.push_back("worker " + std::to_string(i));
    expected.push_back("window");
    EXPECT_EQ(LogLines(*window), expected);
}

// A worker's box comes up on the window's thread, woken by the window's own
// message, after the lines the worker wrote before it, and the worker gets
// the button pressed.
TEST_F(LogPaneTest, WorkerBoxesAreAnsweredOnTheWindowsThread)
{
    const std::shared_ptr<WindowRunHost> host = WindowRunHost::Create(*window);
    answers.push_back(Id::Yes);
    std::future<int> answer = std::async(std::launch::async, [&] {
        host->AddToLog("before the box");
        return host->MessageBox(CreateTargetQuestion, "C:\\цель", Mb::IconInformation | Mb::YesNo);
    });
    ASSERT_TRUE(PumpUntil([&] { return answer.wait_for(0s) == std::future_status::ready; }));
    EXPECT_EQ(answer.get(), Id::Yes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].shown, BoxText(CreateTargetQuestion, "C:\\цель", 0x44));
    EXPECT_EQ(boxes[0].logBefore, std::vector<std::string>{"before the box"});
}

// Tab leaves the log for the next control rather than typing a tab, Escape
// in it does not close the window, and Enter on a focused button presses it.
TEST_F(LogPaneTest, KeyboardMovesOnFromTheLogAndPressesTheFocusedButton)
{
    SetFocus(window->Log);
    ASSERT_EQ(GetFocus(), window->Log);
    PressKey(*window, window->Log, VK_ESCAPE);
    PumpWaiting();
    EXPECT_TRUE(IsWindow(window->Handle));
    PressKey(*window, window->Log, VK_TAB);
    EXPECT_EQ(GetFocus(), window->TestFilename);
    EXPECT_EQ(GetWindowTextLengthW(window->Log), 0);

    TypeText(window->TestFilename, "Щука");
    SetFocus(window->Button1);
    PressKey(*window, window->Button1, VK_RETURN);
    EXPECT_EQ(LogLines(*window), std::vector<std::string>{"shchuka"});
}

}  // namespace
