#include "ui/win32/Unit1.h"

#include <exception>
#include <stdexcept>

#include "platform/win32/WideText.h"
#include "ui/ProgramErrorBox.h"
#include "ui/form/FormDescription.h"
#include "ui/win32/ControlText.h"
#include "ui/win32/DirectoryBox.h"
#include "ui/win32/FormControls.h"
#include "ui/win32/FormScrolling.h"
#include "ui/win32/WindowClass.h"
#include "ui/win32/WindowRunHost.h"

TForm1* Form1 = nullptr;

namespace {

constexpr wchar_t WindowClassName[] = L"KalvorinForm1";
// The icon in the program's resources; a program without it (a test) shows
// the system's.
constexpr int ProgramIconId = 1;

HINSTANCE ThisModule()
{
    return GetModuleHandleW(nullptr);
}

bool IsButton(HWND control)
{
    wchar_t className[16];
    return GetClassNameW(control, className, static_cast<int>(std::size(className))) &&
           CompareStringOrdinal(className, -1, WC_BUTTONW, -1, TRUE) == CSTR_EQUAL;
}

// The log's keyboard in the window: Tab and Shift+Tab move on to the next
// control rather than typing a tab, and Escape does not close the window,
// as a multi-line edit would have them do in a dialog.
LRESULT CALLBACK LogKeys(HWND log, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    LRESULT result = DefSubclassProc(log, message, wParam, lParam);
    if (message == WM_GETDLGCODE && (wParam == VK_TAB || wParam == VK_ESCAPE))
        result &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
    return result;
}

}  // namespace

TForm1::TForm1()
{
    Form1 = this;
    RegisterWindowClassOnce(WindowClassName, WindowProc,
                            {LoadIconW(ThisModule(), MAKEINTRESOURCEW(ProgramIconId)), LoadCursorW(nullptr, IDC_ARROW),
                             reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)});
    const FormDescription& form = MainForm();
    Handle = CreateWindowExW(0, WindowClassName, WideFromUtf8(form.window.caption).c_str(), FrameStyle(form.window),
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ThisModule(),
                             this);
    if (!Handle)
        throw std::runtime_error("the window could not be made");
    runHost_ = WindowRunHost::Create(*this);

    controls_ = std::make_unique<FormControls>(Handle, form);
    Log = controls_->Control("Log");
    GroupBox1 = controls_->Control("GroupBox1");
    TestFilename = controls_->Control("TestFilename");
    Button1 = controls_->Control("Button1");
    Label1 = controls_->Control("Label1");
    Label2 = controls_->Control("Label2");
    SrcDir = controls_->Control("SrcDir");
    DstDir = controls_->Control("DstDir");
    StartBtn = controls_->Control("StartBtn");
    Button2 = controls_->Control("Button2");
    ResultLabel = controls_->Control("ResultLabel");
    Label3 = controls_->Control("Label3");
    Button3 = controls_->Control("Button3");
    Button4 = controls_->Control("Button4");
    Label4 = controls_->Control("Label4");
    MaxFNameEdit = controls_->Control("MaxFNameEdit");
    Label5 = controls_->Control("Label5");
    scrolling_ = std::make_unique<FormScrolling>(Handle);
    const UINT dpi = GetDpiForWindow(Handle);
    PlaceFrame(Handle, form.window, dpi);
    scrolling_->SetFormSize(ClientSizeOf(form.window, dpi));

    // The log holds a whole run however long, not the 32K characters an
    // edit holds by default.
    SendMessageW(Log, EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(Log, LogKeys, 0, 0);
    MakeDirectoryBox(SrcDir);
    MakeDirectoryBox(DstDir);
    focusWhenActive_ = GetNextDlgTabItem(Handle, nullptr, FALSE);
}

TForm1::~TForm1()
{
    DetachRunHost();
    if (Handle)
        DestroyWindow(Handle);
    Form1 = nullptr;
}

std::string TForm1::BoxText(HWND box)
{
    return TextOf(box);
}

std::string TForm1::DirectoryIn(HWND box)
{
    return TextOf(box);
}

void TForm1::ShowCaption(HWND label, const std::string& text)
{
    SetWindowTextW(label, WideFromUtf8(text).c_str());
    controls_->FitLabel(controls_->ComponentOfId(GetDlgCtrlID(label))->name);
}

void TForm1::ShowTitle(const std::string& text)
{
    SetWindowTextW(Handle, WideFromUtf8(text).c_str());
}

void TForm1::ClearLog()
{
    SetWindowTextW(Log, L"");
}

// The edit holds its lines with CR LF between them, and copies them so.
void TForm1::CopyLog()
{
    SendMessageW(Log, EM_SETSEL, 0, -1);
    SendMessageW(Log, WM_COPY, 0, 0);
}

bool TForm1::IsEnabled(HWND control)
{
    return IsWindowEnabled(control);
}

void TForm1::Enable(HWND control, bool enabled)
{
    EnableWindow(control, enabled);
}

bool TForm1::TakeKeyboardMessage(MSG& message)
{
    if (!Handle || !IsDialogMessageW(Handle, &message))
        return false;
    // The control that Tab moved to is scrolled into view.
    if (const HWND focused = GetFocus(); focused && GetParent(focused) == Handle)
        scrolling_->ShowControl(focused);
    return true;
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* const form = WindowObject<TForm1>(window, message, lParam);
    if (!form || !form->controls_)
        return DefWindowProcW(window, message, wParam, lParam);
    // An error must not unwind through the system's code: it is shown, and
    // the window goes on.
    try {
        return form->HandleMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        ShowProgramError(error);
    }
    return 0;
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // Enter comes as IDOK from the keyboard interface: it presses the
        // focused button, as Space does. The window is no dialog and has no
        // default button.
        if (LOWORD(wParam) == IDOK && lParam == 0) {
            if (const HWND focused = GetFocus(); focused && GetParent(focused) == Handle && IsButton(focused))
                SendMessageW(focused, BM_CLICK, 0, 0);
            return 0;
        }
        if (HIWORD(wParam) == BN_CLICKED && lParam != 0)
            RunHandlerOf(LOWORD(wParam));
        return 0;
    case WM_TIMER:
        RunHandlerOf(wParam);
        return 0;
    case WM_ACTIVATE:
        // A window that is not a dialog keeps its own focus while inactive.
        if (LOWORD(wParam) == WA_INACTIVE) {
            focusWhenActive_ = GetFocus();
        } else if (focusWhenActive_ && IsWindowEnabled(focusWhenActive_)) {
            SetFocus(focusWhenActive_);
            return 0;
        }
        break;
    case WM_DPICHANGED: {
        // Where the system suggests, as far as the screen's work area holds it.
        const UINT dpi = HIWORD(wParam);
        scrolling_->Reset();
        controls_->Place(dpi);
        const SIZE form = ClientSizeOf(MainForm().window, dpi);
        const RECT placed = FittedFrame(Handle, form, *reinterpret_cast<const RECT*>(lParam), dpi);
        SetWindowPos(Handle, nullptr, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        scrolling_->SetFormSize(form);
        return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
        if (lParam == 0 || message == WM_MOUSEWHEEL) {  // the window's own bars, not a control's
            scrolling_->HandleMessage(message, wParam);
            return 0;
        }
        break;
    case WM_DESTROY:
        // A pass still running no longer reaches the window.
        DetachRunHost();
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        Handle = nullptr;
        break;
    }
    return DefWindowProcW(Handle, message, wParam, lParam);
}

void TForm1::RunHandlerOf(UINT_PTR id)
{
    const ComponentDescription* const component = controls_->ComponentOfId(id);
    if (component)
        RunHandler(component->handler);
}

// The first line of an empty log stands alone; every other follows one line
// break, after whatever the user typed. The user's caret and selection stay
// where they were, and a view that showed the end goes on showing it. An
// edit box takes longer for each change the more text it holds, so the
// lines go in as one change.
void TForm1::AppendLogLines(std::span<const std::string> lines)
{
    const int end = GetWindowTextLengthW(Log);
    std::wstring appended;
    for (const std::string& line : lines) {
        if (end != 0 || !appended.empty())
            appended += L"\r\n";
        appended += WideFromUtf8(line);
    }

    SCROLLINFO view{};
    view.cbSize = sizeof view;
    view.fMask = SIF_ALL;
    const bool viewShowsEnd =
        !GetScrollInfo(Log, SB_VERT, &view) || view.nPos + static_cast<int>(view.nPage) > view.nMax;
    const LRESULT firstVisible = SendMessageW(Log, EM_GETFIRSTVISIBLELINE, 0, 0);
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    SendMessageW(Log, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart), reinterpret_cast<LPARAM>(&selectionEnd));

    SendMessageW(Log, EM_SETSEL, static_cast<WPARAM>(end), end);
    // Not to be undone: the log is a record of what happened.
    SendMessageW(Log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(appended.c_str()));

    SendMessageW(Log, EM_SETSEL, selectionStart, static_cast<LPARAM>(selectionEnd));
    if (viewShowsEnd)
        SendMessageW(Log, WM_VSCROLL, SB_BOTTOM, 0);
    else
        SendMessageW(Log, EM_LINESCROLL, 0, firstVisible - SendMessageW(Log, EM_GETFIRSTVISIBLELINE, 0, 0));
}

// A window that is not the active one keeps the focus it gives back once it
// is activated again.
bool TForm1::HasFocus(HWND control) const
{
    return (GetActiveWindow() == Handle ? GetFocus() : focusWhenActive_) == control;
}

void TForm1::MoveFocus(HWND control)
{
    if (GetActiveWindow() == Handle)
        SetFocus(control);
    else
        focusWhenActive_ = control;
}

HWND TForm1::WindowItself() const
{
    return Handle;
}
