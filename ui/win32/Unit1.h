#pragma once

#include <memory>
#include <span>
#include <string>

#include "ui/FormWindow.h"
#include "ui/win32/WindowsApi.h"

class FormControls;
class FormScrolling;

// The main window on Windows: every control of the form as a Win32 control,
// bound to the handlers of FormWindow, and what Win32 does for the window's
// side of the log and of the copy run. Made, used and destroyed on one
// thread, which runs its messages.
class TForm1 : public FormWindow<TForm1> {
public:
    // Sets Form1 and makes the window, hidden, with every control.
    TForm1();
    // Destroys the window, if the user has not closed it.
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The window itself; null once it has been destroyed.
    HWND Handle = nullptr;

    // The components, owned by the window.
    HWND Log;
    HWND GroupBox1;
    HWND TestFilename;
    HWND Button1;
    HWND Label1;
    HWND Label2;
    HWND SrcDir;
    HWND DstDir;
    HWND StartBtn;
    HWND Button2;
    HWND ResultLabel;
    HWND Label3;
    HWND Button3;
    HWND Button4;
    HWND Label4;
    HWND MaxFNameEdit;
    HWND Label5;

    // Hands a message of the thread's queue to the window's keyboard
    // interface (Tab, Shift+Tab, Enter on a button); true when it was
    // taken, and must then not be dispatched.
    bool TakeKeyboardMessage(MSG& message);

    // What the shared window and the run host ask of Win32 (ToolkitForm,
    // RunHostWindow), on the window's thread.
    static std::string BoxText(HWND box);
    static std::string DirectoryIn(HWND box);
    void ShowCaption(HWND label, const std::string& text);
    void ShowTitle(const std::string& text);
    void ClearLog();
    void CopyLog();
    static bool IsEnabled(HWND control);
    static void Enable(HWND control, bool enabled);
    // Whether the control has the focus, or will have it once the window is
    // active again.
    bool HasFocus(HWND control) const;
    void MoveFocus(HWND control);
    HWND WindowItself() const;
    // The append itself, on the window's thread.
    void AppendLogLines(std::span<const std::string> lines);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The handler that the form binds to the component with this id.
    void RunHandlerOf(UINT_PTR id);

    std::unique_ptr<FormControls> controls_;
    std::unique_ptr<FormScrolling> scrolling_;
    // The focus the window gives back when it is activated again.
    HWND focusWhenActive_ = nullptr;
};

// The one main window; null until it is being built and once it is gone.
extern TForm1* Form1;
