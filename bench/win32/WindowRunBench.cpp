// The native window under load: a whole run from the start button to the
// closing line, and 20,000 lines that a worker writes into the log.
//   win32_window_run_bench SOURCE TARGET

#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "copyrun/PassControl.h"
#include "copyrun/PassThread.h"
#include "copyrun/RunState.h"
#include "platform/win32/WideText.h"
#include "ui/ApplicationMessageBox.h"
#include "ui/win32/MessageLoop.h"
#include "ui/win32/Unit1.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The log's last line, in UTF-8.
std::string LastLine(const TForm1& window)
{
    const LRESULT lines = SendMessageW(window.Log, EM_GETLINECOUNT, 0, 0);
    wchar_t text[512];
    text[0] = static_cast<wchar_t>(std::size(text) - 1);  // EM_GETLINE reads the room from the first character
    const LRESULT length =
        SendMessageW(window.Log, EM_GETLINE, static_cast<WPARAM>(lines - 1), reinterpret_cast<LPARAM>(text));
    return Utf8FromWide({text, static_cast<std::size_t>(length)});
}

// Runs the thread's messages, as the program's loop does, until `done`.
void PumpUntil(TForm1& window, const std::function<bool()>& done)
{
    while (!done()) {
        DeliverWaitingMessages(&window);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

}  // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: win32_window_run_bench SOURCE TARGET\n");
        return 64;
    }
    // A target that does not exist yet is created without asking.
    ApplicationMessageBox = [](const std::string&, const std::string&, int) { return Id::Yes; };
    TForm1 window;
    ShowWindow(window.Handle, SW_SHOW);

    SetWindowTextW(window.SrcDir, argv[1]);
    SetWindowTextW(window.DstDir, argv[2]);
    const Clock::time_point runStart = Clock::now();
    SendMessageW(window.StartBtn, BM_CLICK, 0, 0);
    // Over once the pass has given back its claim and the window has taken
    // every change it asked for: the start button is usable again.
    PumpUntil(window,
              [&] { return !PassClaimed() && IsWindowEnabled(window.StartBtn) && !IsWindowEnabled(window.Button2); });
    std::printf("run seconds: %.3f\nfiles: %d\nlast line: %s\n", SecondsSince(runStart),
                static_cast<int>(ProcessedCount.load()), LastLine(window).c_str());

    constexpr int Lines = 20000;
    SendMessageW(window.Button3, BM_CLICK, 0, 0);
    const Clock::time_point linesStart = Clock::now();
    std::thread worker([&window] {
        for (int i = 0; i < Lines; ++i)
            window.AddToLog("<work>Файл номер " + std::to_string(i) + ".txt - в работе</work>");
    });
    PumpUntil(window, [&] { return SendMessageW(window.Log, EM_GETLINECOUNT, 0, 0) >= Lines; });
    worker.join();
    std::printf("log seconds for %d worker lines: %.3f\n", Lines, SecondsSince(linesStart));

    window.DetachRunHost();
    return EndPassForExit(std::chrono::seconds(30)) ? 0 : 1;
}
