/*
 * Turns a form description into child windows and timers of one window, and lays them out for a
 * given DPI. A component's index in the form ties the parts together: it is the slot in controls_
 * and, added to FirstControlId, the control's or timer's id. The constructor makes the controls
 * without a size and then calls Place, which settles the DPI and the font width before it gives a
 * control its font and bounds. Fonts are shared through fonts_ until the next Place replaces them.
 * The form is held by reference, so it must outlive the FormControls.
 */
#include "ui/win32/FormControls.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/win32/WideText.h"
#include "ui/win32/AccessibleName.h"
#include "ui/win32/ControlText.h"
#include "ui/win32/FormScrolling.h"
#include "ui/win32/WindowFontFitting.h"

namespace {

// Control ids start past the ids a dialog's keys send (IDOK for Enter,
// IDCANCEL for Escape), so that neither is taken for a click.
constexpr UINT_PTR FirstControlId = 1000;

struct ControlClass {
    const wchar_t* name;
    DWORD style;
    DWORD extendedStyle;
};

ControlClass ClassOf(const ComponentDescription& component)
{
    // Labels and group boxes leave this out below, so Tab passes them by whatever their tabOrder
    // says.
    const DWORD tabStop = component.tabOrder == NoTabStop ? 0 : WS_TABSTOP;
    switch (component.kind) {
    case ComponentKind::Label:
        return {WC_STATICW, DWORD{SS_NOPREFIX} | (component.alignment == TextAlignment::Right ? SS_RIGHT : SS_LEFT), 0};
    case ComponentKind::Edit:
        return {WC_EDITW, tabStop | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ComponentKind::Memo:
        // Without ES_AUTOHSCROLL the lines wrap, so the memo never scrolls
        // across.
        return {WC_EDITW,
                tabStop | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                    (component.verticalScrollBar ? WS_VSCROLL : 0),
                WS_EX_CLIENTEDGE};
    case ComponentKind::GroupBox:
        return {WC_BUTTONW, BS_GROUPBOX, 0};
    case ComponentKind::Button:
    case ComponentKind::BitButton:
        return {WC_BUTTONW, tabStop | BS_PUSHBUTTON | BS_MULTILINE, 0};
    case ComponentKind::Timer:
        break;
    }
    throw std::logic_error("not a control: " + std::string(component.name));
}

// The index of the component of that name in the form; throws where there
// is none.
std::size_t IndexIn(const FormDescription& form, std::string_view name)
{
    const ComponentDescription* const component = FindComponent(form, name);
    if (!component)
        throw std::logic_error("the form has no component " + std::string(name));
    // The subtraction relies on FindComponent returning a pointer into form.components itself, not
    // to a copy.
    return static_cast<std::size_t>(component - form.components.data());
}

// Every component in the order its control is made (see FormControls).
std::vector<const ComponentDescription*> CreationOrder(const FormDescription& form)
{
    std::vector<const ComponentDescription*> order;
    auto add = [&order](const ComponentDescription* component) {
        // A component keeps the place of its first mention: a group box around three controls goes
        // in before the first of them and is skipped for the other two.
        if (component && std::ranges::find(order, component) == order.end())
            order.push_back(component);
    };
    for (const std::string_view name : FocusOrder(form)) {
        const ComponentDescription* const control = FindComponent(form, name);
        if (!control->parent.empty())
            add(FindComponent(form, control->parent));
        // The first of the labels that name it stands right before it.
        for (auto label = form.components.rbegin(); label != form.components.rend(); ++label)
            if (label->labelFor == name)
                add(&*label);
        // If labels at index 2 and 5 both name this control, the backward walk has added 5 and
        // then 2, so 2 ends up next to it.
        add(control);
    }
    // Components not reached above follow in the form's order; add drops the repeats, so the
    // result holds each component exactly once.
    for (const ComponentDescription& component : form.components)
        add(&component);
    return order;
}

// The size of a label's caption as the label draws it, in its own font and
// device context.
SIZE CaptionSize(HWND label, const ComponentDescription& component)
{
    SIZE size{};
    if (const HDC dc = GetDC(label)) {
        // The measurement depends on the font selected in the device context, so the label's own
        // goes in first, and the previous one is put back before the release.
        const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
        size = DrawnCaptionSize(dc, WideTextOf(label), LabelTextFlags(component));
        SelectObject(dc, previous);
        ReleaseDC(label, dc);
    }
    return size;
}

}  // namespace

DWORD FrameStyle(const WindowDescription& frame)
{
    // The window paints the background of its controls; a group box paints
    // only its frame, so the window must not clip its children.
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    if (frame.minimizeButton)
        style |= WS_MINIMIZEBOX;
    if (frame.maximizeButton)
        style |= WS_MAXIMIZEBOX;
    return style;
}

SIZE ClientSizeOf(const WindowDescription& frame, UINT dpi)
{
    return {Scaled(frame.clientWidth, dpi), Scaled(frame.clientHeight, dpi)};
}

void PlaceFrame(HWND window, const WindowDescription& frame, UINT dpi)
{
    const SIZE client = ClientSizeOf(frame, dpi);
    RECT around;
    GetWindowRect(window, &around);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // If the monitor's data can't be had, this is false and the frame is fitted from the window's
    // present rectangle, as if no centring were asked for.
    const bool centred =
        frame.desktopCenter && GetMonitorInfoW(MonitorFromWindow(window, MONITORINFOF_PRIMARY), &monitor);
    if (centred)
        around = monitor.rcWork;
    RECT placed = FittedFrame(window, client, around, dpi);
    if (centred) {
        const RECT& work = monitor.rcWork;
        // OffsetRect moves by a distance, hence the subtraction of the present edge. With a work
        // area from 0 to 1920 and a frame from 100 to 900, the shift is 560 - 100 = 460, which
        // leaves 560 on both sides.
        OffsetRect(&placed, work.left + (work.right - work.left - (placed.right - placed.left)) / 2 - placed.left,
                   work.top + (work.bottom - work.top - (placed.bottom - placed.top)) / 2 - placed.top);
    }
    SetWindowPos(window, nullptr, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT_PTR ControlIdOf(const FormDescription& form, std::string_view name)
{
    // Needs only the form, so an id can be had before its control exists.
    return FirstControlId + IndexIn(form, name);
}

FormControls::FormControls(HWND window, const FormDescription& form)
    : window_(window)
    , form_(form)
    , controls_(form.components.size(), nullptr)
{
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    for (const ComponentDescription* component : CreationOrder(form)) {
        const std::size_t index = static_cast<std::size_t>(component - form.components.data());
        const UINT_PTR id = FirstControlId + index;
        if (component->kind == ComponentKind::Timer) {
            // With no callback, the ticks reach the window as WM_TIMER. A disabled timer is not
            // started, and either way its slot in controls_ stays null.
            if (component->enabled && !SetTimer(window, id, static_cast<UINT>(component->intervalMs), nullptr))
                throw std::runtime_error("no timer for " + std::string(component->name));
            continue;
        }
        const ControlClass controlClass = ClassOf(*component);
        DWORD style = WS_CHILD | controlClass.style;
        if (component->visible)
            style |= WS_VISIBLE;
        if (!component->enabled)
            style |= WS_DISABLED;
        // For a WS_CHILD window the menu argument carries the control id. The parent is the form's
        // window even for a control inside a group box, so its WM_COMMAND arrives there directly.
        const HWND control =
            CreateWindowExW(controlClass.extendedStyle, controlClass.name, WideFromUtf8(component->text).c_str(), style,
                            0, 0, 0, 0, window, reinterpret_cast<HMENU>(id), instance, nullptr);
        if (!control)
            throw std::runtime_error("the control " + std::string(component->name) + " could not be made");
        // Stored by form index, not by order of creation, because the lookups go through IndexIn.
        controls_[index] = control;
        if (!component->accessibleName.empty())
            GiveAccessibleName(control, component->accessibleName);
    }
    Place(GetDpiForWindow(window));
}

FormControls::~FormControls()
{
    // Only the fonts are freed here: the system destroys child windows together with their parent.
    for (const Font& font : fonts_)
        DeleteObject(font.handle);
}

HWND FormControls::Control(std::string_view name) const
{
    const HWND control = controls_[IndexIn(form_, name)];
    // IndexIn has already thrown for an unknown name; a null slot here belongs to a timer.
    if (!control)
        throw std::logic_error("the component " + std::string(name) + " has no control");
    return control;
}

const ComponentDescription* FormControls::ComponentOfId(UINT_PTR id) const
{
    // With five components, ids 1000 to 1004 pass and 1005 gives null, as do IDOK and IDCANCEL.
    if (id < FirstControlId || id - FirstControlId >= form_.components.size())
        return nullptr;
    return &form_.components[id - FirstControlId];
}

HFONT FormControls::FontFor(const ComponentDescription& component)
{
    const FontDescription& description = component.ownFont ? *component.ownFont : form_.window.font;
    // Components whose descriptions compare equal share one handle, so no control may delete or
    // alter its font.
    const auto made = std::ranges::find(fonts_, description, &Font::description);
    if (made != fonts_.end())
        return made->handle;
    // The fitted width was worked out for the window's font alone; other fonts keep their natural
    // width. An ownFont equal to the window's counts as the window's.
    const HFONT font = MakeFont(description, dpi_, description == form_.window.font ? windowFontWidth_ : 0);
    if (!font)
        throw std::runtime_error("no font for " + std::string(component.name));
    fonts_.push_back({description, font});
    return font;
}

FormRect FormControls::PlaceInWindow(const ComponentDescription& component) const
{
    FormRect place = component.bounds;
    if (!component.parent.empty()) {
        // Bounds are relative to the parent, so the offsets add up along the chain: a control at
        // 5,8 in a group box at 10,20 lands at 15,28. A parent chain must therefore never loop.
        const FormRect parent = PlaceInWindow(form_.components[IndexIn(form_, component.parent)]);
        place.left += parent.left;
        place.top += parent.top;
    }
    return place;
}

void FormControls::PlaceControl(std::size_t index)
{
    const ComponentDescription& component = form_.components[index];
    // FALSE puts off the redraw, since Place invalidates the whole window at the end.
    SendMessageW(controls_[index], WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(component)), FALSE);
    // A label's size is its caption's in the font just set.
    if (component.kind == ComponentKind::Label) {
        FitLabel(component.name);
        return;
    }
    const FormRect place = PlaceInWindow(component);
    // SWP_NOZORDER keeps the order of creation, which is the tab order; without it the null handle
    // would mean HWND_TOP and reorder the controls.
    SetWindowPos(controls_[index], nullptr, Scaled(place.left, dpi_), Scaled(place.top, dpi_),
                 Scaled(place.width, dpi_), Scaled(place.height, dpi_), SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormControls::Place(UINT dpi)
{
    std::vector<Font> previousFonts;
    // Emptying fonts_ keeps FontFor from handing out a handle made for the former DPI.
    previousFonts.swap(fonts_);
    dpi_ = dpi;
    // Must come before the loop, as FontFor reads both dpi_ and this width when it makes a font.
    windowFontWidth_ = FittingAverageWidth(form_, dpi);
    for (std::size_t index = 0; index < controls_.size(); ++index)
        if (controls_[index])
            PlaceControl(index);
    // Only once no control uses them any more.
    for (const Font& font : previousFonts)
        DeleteObject(font.handle);
    InvalidateRect(window_, nullptr, TRUE);
}

void FormControls::FitLabel(std::string_view name)
{
    const std::size_t index = IndexIn(form_, name);
    const ComponentDescription& component = form_.components[index];
    const HWND label = controls_[index];
    const FormRect place = PlaceInWindow(component);
    // The caption is read from the control, so text set since creation counts, not the form's.
    // Call this again after changing a label's text.
    const SIZE caption = CaptionSize(label, component);
    // A right-justified label holds its right edge: at 96 DPI, with left 10 and width 90, a
    // caption of 60 pixels starts at 40 and one of 75 at 25.
    const int left = component.alignment == TextAlignment::Right ? Scaled(place.left + place.width, dpi_) - caption.cx
                                                                 : Scaled(place.left, dpi_);
    SetWindowPos(label, nullptr, left, Scaled(place.top, dpi_), caption.cx, caption.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(label, nullptr, TRUE);
}
