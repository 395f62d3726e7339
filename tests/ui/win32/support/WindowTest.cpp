/*
 * Gives each window test a live form on the test's own thread and swaps the application's message
 * box for a recorder that answers from a queue. SetUp and TearDown bracket the swap around the
 * window's life. In between, a test acts on the controls and pumps messages so that queued work
 * reaches the window.
 */
#include "support/WindowTest.h"

#include <cstdio>

#include "copyrun/PassThread.h"
#include "platform/win32/WideText.h"
#include "ui/win32/MessageLoop.h"

using namespace std::chrono_literals;

void WindowTest::SetUp()
{
    // As the program's thread has it: the shell's completion and the
    // controls' screen-reader names run on COM.
    comReady_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    replaced_ = ApplicationMessageBox;
    ApplicationMessageBox = [this](const std::string& text, const std::string& caption, int flags) {
        // A box that comes up while the form is still being constructed finds `window` null and
        // records no lines.
        boxes.push_back({BoxText(text, caption, flags), window ? LogLines(*window) : std::vector<std::string>{}});
        if (answers.empty())
            return Id::Ok;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    };
    window = std::make_unique<TForm1>();
    ShowWindow(window->Handle, SW_SHOW);
    SetForegroundWindow(window->Handle);
    PumpWaiting();
}

void WindowTest::TearDown()
{
    // A worker waiting for a box gets No here; this thread, which would have shown it, is about to
    // wait for the pass.
    if (window)
        window->DetachRunHost();
    EXPECT_TRUE(EndPassForExit(30s));
    window.reset();
    PumpWaiting();
    ApplicationMessageBox = replaced_;
    if (comReady_)
        CoUninitialize();
}

void WindowTest::PumpWaiting()
{
    DeliverWaitingMessages(window.get());
}

bool WindowTest::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        PumpWaiting();
        // Tested before the limit, so even a zero limit pumps and checks once.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // Wakes for a new message or after 10 ms, so a condition that changes without one is
        // noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

std::string BoxText(const std::string& text, const std::string& caption, int flags)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(flags));
    return text + " | " + caption + " | " + hex;
}

void TypeText(HWND box, const std::string& utf8)
{
    SetWindowTextW(box, WideFromUtf8(utf8).c_str());
}

void Click(HWND button)
{
    SendMessageW(button, BM_CLICK, 0, 0);
}

std::vector<std::string> LogLines(const TForm1& window)
{
    const std::string text = TextOf(window.Log);
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // "a\r\nb" gives "a" and "b"; a text ending in a break gives a last, empty line.
    lines.push_back(text.substr(start));
    return lines;
}
