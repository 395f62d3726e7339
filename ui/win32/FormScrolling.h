#pragma once

#include "ui/win32/WindowsApi.h"

// A window whose form is larger than its screen's work area (a high scale on
// a small screen) is made as large as the work area allows, and its own
// scroll bars move every control together over the rest of the form, as the
// Qt window's scroll area does. Where the form fits, there are no bars.
class FormScrolling {
public:
    explicit FormScrolling(HWND window)
        : window_(window)
    {
    }

    // Scrolls back to the form's top left corner, where the controls are
    // placed anew.
    void Reset();

    // The form's client size now, in pixels: the bars show the part of it
    // the window's client area holds.
    void SetFormSize(SIZE form);

    // Scrolls for WM_HSCROLL, WM_VSCROLL and WM_MOUSEWHEEL; false for any
    // other message.
    bool HandleMessage(UINT message, WPARAM wParam);

    // Scrolls so that the window's child `control` is in view, as far as it
    // fits.
    void ShowControl(HWND control);

private:
    void ScrollTo(int bar, int position);

    HWND window_;
    SIZE form_{0, 0};
    POINT offset_{0, 0};  // how far the form is scrolled
};

// The frame rectangle of `window` for a client area of `client` pixels,
// fitted into the work area of the monitor that `around` is on: no larger than it,
// moved inside it where it would reach beyond.
RECT FittedFrame(HWND window, SIZE client, const RECT& around, UINT dpi);
