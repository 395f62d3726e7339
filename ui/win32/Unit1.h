#pragma once

#include <memory>
#include <span>
#include <string>

#include "copyrun/RunHost.h"
#include "copyrun/RunStart.h"
#include "ui/win32/WindowsApi.h"

class FormControls;
class WindowRunHost;
template <class Window>
class QueuedRunHost;

// The main window on Windows: every control of the form as a Win32 control,
// the handlers bound to them, and the window's side of the log and of the
// copy run. Made, used and destroyed on one thread, which runs its messages.
class TForm1 {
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

    // The directories of the current or last run, each ending in one "\";
    // empty until a run starts.
    std::string SrcPath;
    std::string DstPath;

    // How the start button launches a pass and the file system it goes
    // through: the system's; tests put one of their own here.
    RunStartOptions RunOptions{SystemFileSystem()};

    // The converter test: the text of TestFilename as one name into the log.
    void Button1Click();
    // Checks the inputs and launches a pass.
    void StartBtnClick();
    // Stops the running pass after the file in hand.
    void Button2Click();
    // The progress display, once a second.
    void Timer1Timer();
    // Empties the log.
    void Button3Click();
    // Selects the whole log and puts it on the clipboard, CR LF between lines.
    void Button4Click();

    // Converts one name; an empty one logs its error line and gives false.
    bool DoOneTlit(std::string sname, std::string& result);
    // Appends one line to the log. Callable from any thread: a line from
    // another thread is handed to the window's thread and keeps its order.
    void AddToLog(std::string line);

    // The message box of the application (Id:: of the button pressed).
    int MessageBox(const std::string& text, const std::string& caption, int flags);

    // The window is going: from now on nothing that a pass asks of it
    // reaches it, and a pass waiting for a box gets No.
    void DetachRunHost();

    // Hands a message of the thread's queue to the window's keyboard
    // interface (Tab, Shift+Tab, Enter on a button); true when it was
    // taken, and must then not be dispatched.
    bool TakeKeyboardMessage(MSG& message);

private:
    // Lines and button changes that a worker queued reach the window through
    // its run host, which appends with AppendLogLines.
    friend class QueuedRunHost<TForm1>;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The handler that the form binds to the component with this id.
    void RunHandlerOf(UINT_PTR id);

    // The append itself, on the window's thread.
    void AppendLogLines(std::span<const std::string> lines);
    // Turns StartBtn or Button2 on or off, keeping the focus on the two.
    void SetRunButtonEnabled(RunButton button, bool enabled);

    // The control that has the focus, or will have it once the window is
    // active again.
    HWND FocusedControl() const;
    void MoveFocus(HWND control);

    std::unique_ptr<FormControls> controls_;
    // What the core sees of the window.
    std::shared_ptr<WindowRunHost> runHost_;
    // The focus the window gives back when it is activated again.
    HWND focusWhenActive_ = nullptr;
    // The run button that takes the focus once it is enabled, if any.
    HWND focusAwaits_ = nullptr;
};

// The one main window; null until it is being built and once it is gone.
extern TForm1* Form1;
