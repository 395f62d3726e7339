#pragma once

#include <string>
#include <windows.h>

// A console of the test program's own, as a person's console window would be
// (under Wine too: its conhost runs without a display). While one lives, the
// programs that RunProgram starts share it, so that console events reach them
// and their standard streams can be the console's own.
class TestConsole {
public:
    TestConsole();
    ~TestConsole();
    TestConsole(const TestConsole&) = delete;
    TestConsole& operator=(const TestConsole&) = delete;

    bool ready() const { return screen_ != nullptr; }
    const std::string& why() const { return why_; }

    // From now on the children's standard output and error are the console's
    // screen, and their standard input its keyboard, instead of pipes.
    void ShowChildStreams() { showChildStreams_ = true; }
    bool showsChildStreams() const { return showChildStreams_; }
    HANDLE screen() const { return screen_; }
    HANDLE keyboard() const { return keyboard_; }

    // Types `text` on the console's keyboard, "\r" for the Enter key.
    bool Type(const std::wstring& text) const;
    // The screen's text, a line for each row, without the blanks after it;
    // empty rows at the end left out.
    std::wstring ScreenText() const;
    // Ctrl-C, as a person presses it: every program on the console gets it.
    // This one lets it pass.
    bool PressCtrlC() const;

    // The console that lives now, or null.
    static const TestConsole* Current();

private:
    HANDLE screen_ = nullptr;
    HANDLE keyboard_ = nullptr;
    bool showChildStreams_ = false;
    std::string why_;
};
