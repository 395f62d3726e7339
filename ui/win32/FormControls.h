#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "ui/form/FormDescription.h"
#include "ui/win32/WindowsApi.h"

// The frame of a window as the form describes it: a fixed border, the system
// menu and close, and the title bar's other buttons as the form has them.
DWORD FrameStyle(const WindowDescription& frame);

// Sizes `window` so that its client area is the form's at `dpi`, as far as
// the work area of its screen holds it (see FormScrolling for the rest), and,
// where the form asks for it, centres it on the desktop's work area; never
// with the title bar above its top or an edge beyond it.
void PlaceFrame(HWND window, const WindowDescription& frame, UINT dpi);

// The form's client area at `dpi`, in pixels.
SIZE ClientSizeOf(const WindowDescription& frame, UINT dpi);

// The id of the control or timer of the component of that name: what it
// sends with WM_COMMAND or WM_TIMER, and what GetDlgItem finds it by.
UINT_PTR ControlIdOf(const FormDescription& form, std::string_view name);

// A form's components as Win32 controls, children of one window. They are
// made in the order the Tab key visits them, which is the order Windows
// tabs in; a group box comes before the controls inside it, and a label
// right before the control it names, where a screen reader looks for the
// control's name. A timer is a timer of the window, with the same id scheme.
class FormControls {
public:
    // Makes the controls and timers of `form` in `window`, placed and given
    // their fonts at the window's DPI.
    FormControls(HWND window, const FormDescription& form);
    ~FormControls();
    FormControls(const FormControls&) = delete;
    FormControls& operator=(const FormControls&) = delete;

    // The control of the component of that name; throws where there is none.
    HWND Control(std::string_view name) const;
    // The component whose control sends `id` with WM_COMMAND, or whose timer
    // sends it with WM_TIMER; null for any other id.
    const ComponentDescription* ComponentOfId(UINT_PTR id) const;

    // Places every control and sets every font for `dpi`, pixels per inch:
    // the form's sizes are at 96.
    void Place(UINT dpi);
    // Sizes a label to its caption, keeping the edge its alignment holds.
    void FitLabel(std::string_view name);

private:
    struct Font {
        FontDescription description;
        HFONT handle;
    };

    HFONT FontFor(const ComponentDescription& component);
    // The component's place in the window's client area at 96 pixels per
    // inch: a control inside a group box is the window's child too.
    FormRect PlaceInWindow(const ComponentDescription& component) const;
    void PlaceControl(std::size_t index);

    const HWND window_;
    const FormDescription& form_;
    // By the component's index in the form; null for a timer.
    std::vector<HWND> controls_;
    UINT dpi_ = 96;
    // The average character width of the window's font that lets every
    // label fit its place; 0: the face's own.
    LONG windowFontWidth_ = 0;
    // The fonts made for the current DPI, one for each description.
    std::vector<Font> fonts_;
};
