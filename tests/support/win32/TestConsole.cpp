/*
 * Gives the test process a fresh console and drives it through the Win32 console API. The
 * constructor drops the console it had, makes a new one, then opens a screen buffer and the
 * keyboard; only when all of that worked does the object count as ready and become the current
 * one. Keys go in as input records, and the screen is read back row by row.
 */
#include "support/win32/TestConsole.h"

#include <vector>

namespace {

// Set as the constructor's last step, so an object whose set-up failed is never found here.
const TestConsole* current = nullptr;

BOOL WINAPI LetConsoleEventPass(DWORD)
{
    // TRUE marks the event as handled, which keeps the system's default handler from ending the
    // test program on Ctrl-C.
    return TRUE;
}

}  // namespace

TestConsole::TestConsole()
{
    // A test program may hold a console handle that serves no console (Wine
    // gives one to a program started with its standard streams redirected):
    // leave it for a console that works.
    FreeConsole();
    if (!AllocConsole()) {
        why_ = "no console could be made: error " + std::to_string(GetLastError());
        return;
    }
    SetConsoleCtrlHandler(LetConsoleEventPass, TRUE);
    // Wide enough that no line of a test wraps; inherited by the children.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              &inherit, CONSOLE_TEXTMODE_BUFFER, nullptr);
    keyboard_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE || keyboard_ == INVALID_HANDLE_VALUE ||
        !SetConsoleScreenBufferSize(screen, COORD{400, 100})) {
        why_ = "the console has no screen or keyboard to offer: error " + std::to_string(GetLastError());
        if (screen != INVALID_HANDLE_VALUE)
            CloseHandle(screen);
        // The keyboard handle may be open by now; the destructor closes it, since the constructor
        // still returns normally.
        return;
    }
    screen_ = screen;
    current = this;
}

TestConsole::~TestConsole()
{
    if (current == this)
        current = nullptr;
    if (screen_)
        CloseHandle(screen_);
    // Null when no console could be made, INVALID_HANDLE_VALUE when opening the keyboard failed;
    // neither may be closed.
    if (keyboard_ != INVALID_HANDLE_VALUE && keyboard_)
        CloseHandle(keyboard_);
    SetConsoleCtrlHandler(LetConsoleEventPass, FALSE);
    FreeConsole();
}

const TestConsole* TestConsole::Current()
{
    return current;
}

bool TestConsole::Type(const std::wstring& text) const
{
    std::vector<INPUT_RECORD> keys;
    for (const wchar_t c : text) {
        // Each character is a press and a release, so "ab\r" makes six records.
        for (const BOOL down : {TRUE, FALSE}) {
            INPUT_RECORD key{};
            key.EventType = KEY_EVENT;
            key.Event.KeyEvent.bKeyDown = down;
            key.Event.KeyEvent.wRepeatCount = 1;
            key.Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : 0;
            key.Event.KeyEvent.uChar.UnicodeChar = c;
            keys.push_back(key);
        }
    }
    DWORD written = 0;
    return WriteConsoleInputW(keyboard_, keys.data(), static_cast<DWORD>(keys.size()), &written) &&
           written == keys.size();
}

std::wstring TestConsole::ScreenText() const
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen_, &info))
        return {};
    std::wstring text;
    std::size_t kept = 0;  // up to the end of the last row that is not empty
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
        std::wstring row(info.dwSize.X, L' ');
        DWORD got = 0;
        if (!ReadConsoleOutputCharacterW(screen_, row.data(), info.dwSize.X, COORD{0, y}, &got))
            break;
        row.resize(got);
        // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased.
        row.erase(row.find_last_not_of(L' ') + 1);
        text += row + L'\n';
        // Rows "ab", "", "c", "" end with kept at 6: the inner empty row stays, the last one goes.
        if (!row.empty())
            kept = text.size();
    }
    text.resize(kept);
    return text;
}

bool TestConsole::PressCtrlC() const
{
    // Group 0 means every process on this console, the caller too, hence the handler set in the
    // constructor.
    return GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
}
