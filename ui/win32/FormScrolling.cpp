/*
 * Lets a form larger than its window be seen a part at a time by moving the child controls
 * themselves. The offset kept here is how far they have been moved, and the bars mirror it. Bar
 * messages, the wheel and a control to be shown each become a wanted position for ScrollTo, which
 * limits it. After a change of scale, Reset comes before the controls are placed and SetFormSize
 * after.
 */
#include "ui/win32/FormScrolling.h"

#include <algorithm>

namespace {

// How far a click on a bar's arrow or a notch of the wheel scrolls.
constexpr int LineStep = 20;

}  // namespace

// Moves the children back by the whole offset; the bars keep their old position until SetFormSize
// sets it.
void FormScrolling::Reset()
{
    ScrollWindowEx(window_, offset_.x, offset_.y, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    offset_ = {0, 0};
}

void FormScrolling::SetFormSize(SIZE form)
{
    form_ = form;
    // The room the client area has without bars decides which it needs;
    // one bar takes room that may call for the other.
    RECT client;
    GetClientRect(window_, &client);
    const LONG style = GetWindowLongW(window_, GWL_STYLE);
    const UINT dpi = GetDpiForWindow(window_);
    const int barWidth = GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
    const int barHeight = GetSystemMetricsForDpi(SM_CYHSCROLL, dpi);
    // The client area excludes a bar already shown, so its thickness is added back: 783 pixels
    // beside a 17 pixel bar count as 800.
    const LONG width = client.right + ((style & WS_VSCROLL) ? barWidth : 0);
    const LONG height = client.bottom + ((style & WS_HSCROLL) ? barHeight : 0);
    bool across = form.cx > width;
    bool down = form.cy > height;
    // With room for 800 by 600 and bars of 17, a form of 790 by 700 needs the vertical bar, which
    // leaves 783 across, so it needs both.
    across = across || (down && form.cx > width - barWidth);
    down = down || (across && form.cy > height - barHeight);
    ShowScrollBar(window_, SB_HORZ, across);
    ShowScrollBar(window_, SB_VERT, down);

    GetClientRect(window_, &client);
    for (const int bar : {SB_HORZ, SB_VERT}) {
        if (!(bar == SB_HORZ ? across : down))
            continue;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The range includes its last value: a form of 1000 in a view of 600 gives 0 to 999, and
        // the page of 600 stops the bar at 400, the same limit as in ScrollTo.
        info.nMax = (bar == SB_HORZ ? form.cx : form.cy) - 1;
        info.nPage = static_cast<UINT>(bar == SB_HORZ ? client.right : client.bottom);
        info.nPos = bar == SB_HORZ ? offset_.x : offset_.y;
        SetScrollInfo(window_, bar, &info, TRUE);
    }
    // A larger client area may leave the form scrolled past its end.
    ScrollTo(SB_HORZ, offset_.x);
    ScrollTo(SB_VERT, offset_.y);
}

bool FormScrolling::HandleMessage(UINT message, WPARAM wParam)
{
    if (message == WM_MOUSEWHEEL) {
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        // Turning the wheel away from the user gives a positive delta, hence the minus; one notch
        // is 60 pixels.
        ScrollTo(SB_VERT, offset_.y - notches * 3 * LineStep);
        return true;
    }
    if (message != WM_HSCROLL && message != WM_VSCROLL)
        return false;
    const int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window_, bar, &info);
    int position = info.nPos;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        position -= LineStep;
        break;
    case SB_LINEDOWN:
        position += LineStep;
        break;
    case SB_PAGEUP:
        position -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The message itself carries only 16 bits of the thumb's position; this one is whole.
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return true;
    }
    ScrollTo(bar, position);
    return true;
}

void FormScrolling::ShowControl(HWND control)
{
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
    RECT client;
    GetClientRect(window_, &client);
    // Scrolls by what sticks out, but not so far that the near edge leaves the view: with a view
    // of 600, a control from 50 to 700 moves by 50, not 100.
    if (place.right > client.right)
        ScrollTo(SB_HORZ, offset_.x + std::min(place.right - client.right, place.left));
    else if (place.left < 0)
        ScrollTo(SB_HORZ, offset_.x + place.left);
    if (place.bottom > client.bottom)
        ScrollTo(SB_VERT, offset_.y + std::min(place.bottom - client.bottom, place.top));
    else if (place.top < 0)
        ScrollTo(SB_VERT, offset_.y + place.top);
}

void FormScrolling::ScrollTo(int bar, int position)
{
    RECT client;
    GetClientRect(window_, &client);
    const int size = bar == SB_HORZ ? form_.cx : form_.cy;
    const int view = bar == SB_HORZ ? client.right : client.bottom;
    // A form smaller than the view would give an upper limit below 0, which std::clamp does not
    // allow.
    position = std::clamp(position, 0, std::max(0, size - view));
    LONG& offset = bar == SB_HORZ ? offset_.x : offset_.y;
    const int moved = position - offset;
    if (moved == 0)
        return;
    offset = position;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(window_, bar, &info, TRUE);
    ScrollWindowEx(window_, bar == SB_HORZ ? -moved : 0, bar == SB_VERT ? -moved : 0, nullptr, nullptr, nullptr,
                   nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

RECT FittedFrame(HWND window, SIZE client, const RECT& around, UINT dpi)
{
    RECT frame{0, 0, client.cx, client.cy};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
    OffsetRect(&frame, around.left - frame.left, around.top - frame.top);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&around, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return frame;
    const RECT& work = monitor.rcWork;
    const LONG width = std::min(frame.right - frame.left, work.right - work.left);
    const LONG height = std::min(frame.bottom - frame.top, work.bottom - work.top);
    // The size was cut first, so the upper limit cannot fall below the lower; a frame 1000 wide at
    // 1200 on a work area from 0 to 1920 moves to 920.
    const LONG left = std::clamp(frame.left, work.left, work.right - width);
    const LONG top = std::clamp(frame.top, work.top, work.bottom - height);
    return {left, top, left + width, top + height};
}
