#include "ui/win32/FormBuilder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/win32/WideText.h"
#include "ui/win32/AccessibleName.h"
#include "ui/win32/ControlText.h"

namespace {

// Control ids start past the ids a dialog's keys send (IDOK for Enter,
// IDCANCEL for Escape), so that neither is taken for a click.
constexpr UINT_PTR FirstControlId = 1000;

int Scaled(int length, UINT dpi)
{
    return MulDiv(length, static_cast<int>(dpi), 96);
}

// The form's faces are those of another desktop. The proportional one takes
// the desktop's own message font in its place; the fixed one is kept, and
// the system finds the nearest face of fixed pitch where it is missing. The
// height is the form's; `averageWidth`, where not 0, narrows the characters
// to that average width in pixels.
HFONT MakeFont(const FontDescription& description, UINT dpi, LONG averageWidth)
{
    const bool fixed = description.pitch == FontPitch::Fixed;
    LOGFONTW font{};
    font.lfHeight = -Scaled(description.pixelHeight, dpi);
    font.lfWidth = averageWidth;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    font.lfPitchAndFamily = fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS;
    std::wstring face = WideFromUtf8(description.face);
    if (!fixed) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            face = metrics.lfMessageFont.lfFaceName;
    }
    face.copy(font.lfFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

// A memory device context with `font` selected, for measuring.
class Measuring {
public:
    explicit Measuring(HFONT font)
        : dc_(CreateCompatibleDC(nullptr))
        , previous_(dc_ ? SelectObject(dc_, font) : nullptr)
    {
    }
    ~Measuring()
    {
        if (dc_) {
            SelectObject(dc_, previous_);
            DeleteDC(dc_);
        }
    }
    Measuring(const Measuring&) = delete;
    Measuring& operator=(const Measuring&) = delete;

    int TextWidth(const std::wstring& text) const
    {
        SIZE size{};
        if (dc_)
            GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    LONG AverageWidth() const
    {
        TEXTMETRICW metrics{};
        return dc_ && GetTextMetricsW(dc_, &metrics) ? metrics.tmAveCharWidth : 0;
    }

private:
    const HDC dc_;
    const HGDIOBJ previous_;
};

// The width a label's caption can take without running under another
// control: from its edge to the nearest control beside it on its line (to
// its right, or to its left for a right-justified label), or to the window's
// edge, less a small gap. At 96 pixels per inch.
int RoomOf(const FormDescription& form, const ComponentDescription& label)
{
    constexpr int Gap = 2;
    const FormRect& own = label.bounds;
    const bool right = label.alignment == TextAlignment::Right;
    int room = right ? own.left + own.width : form.window.clientWidth - own.left;
    for (const ComponentDescription& other : form.components) {
        const FormRect& place = other.bounds;
        if (&other == &label || other.kind == ComponentKind::Timer || other.parent != label.parent ||
            place.top >= own.top + own.height || place.top + place.height <= own.top)
            continue;
        if (!right && place.left >= own.left)
            room = std::min(room, place.left - own.left - Gap);
        if (right && place.left + place.width <= own.left + own.width)
            room = std::min(room, own.left + own.width - (place.left + place.width) - Gap);
    }
    return room;
}

// How much of its room the widest caption of the form's labels in `font`
// takes, in parts of 1000; over 1000 it runs under a control.
int WidestCaptionShare(const FormDescription& form, UINT dpi, HFONT font)
{
    const Measuring measuring(font);
    int widest = 0;
    for (const ComponentDescription& label : form.components)
        if (label.kind == ComponentKind::Label && !label.ownFont)
            widest = std::max(widest, measuring.TextWidth(WideFromUtf8(label.text)) * 1000 /
                                          std::max(1, Scaled(RoomOf(form, label), dpi)));
    return widest;
}

// The average character width that makes the window's font fit the form:
// the form was laid out for a narrower face than most desktops have, and a
// wider caption would run under the control beside it. 0 where the face
// fits as it is. The system narrows characters in whole pixels of average
// width, so the widest that fits is searched for; never narrower than three
// quarters of the face, where text would no longer read well.
LONG FittingAverageWidth(const FormDescription& form, UINT dpi)
{
    const HFONT natural = MakeFont(form.window.font, dpi, 0);
    if (!natural)
        return 0;
    const bool fits = WidestCaptionShare(form, dpi, natural) <= 1000;
    const LONG naturalWidth = Measuring(natural).AverageWidth();
    DeleteObject(natural);
    if (fits || naturalWidth <= 1)
        return 0;
    const LONG narrowest = std::max(1L, naturalWidth * 3 / 4);
    for (LONG width = naturalWidth - 1; width > narrowest; --width) {
        const HFONT tried = MakeFont(form.window.font, dpi, width);
        if (!tried)
            return 0;
        const int share = WidestCaptionShare(form, dpi, tried);
        DeleteObject(tried);
        if (share <= 1000)
            return width;
    }
    return narrowest;
}

struct ControlClass {
    const wchar_t* name;
    DWORD style;
    DWORD extendedStyle;
};

ControlClass ClassOf(const ComponentDescription& component)
{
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
    return static_cast<std::size_t>(component - form.components.data());
}

// Every component in the order its control is made (see FormControls).
std::vector<const ComponentDescription*> CreationOrder(const FormDescription& form)
{
    std::vector<const ComponentDescription*> order;
    auto add = [&order](const ComponentDescription* component) {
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
        add(control);
    }
    for (const ComponentDescription& component : form.components)
        add(&component);
    return order;
}

SIZE CaptionSize(HWND label)
{
    const std::wstring caption = WideTextOf(label);
    SIZE size{};
    if (const HDC dc = GetDC(label)) {
        const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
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

void PlaceFrame(HWND window, const WindowDescription& frame, UINT dpi)
{
    RECT bounds{0, 0, Scaled(frame.clientWidth, dpi), Scaled(frame.clientHeight, dpi)};
    AdjustWindowRectExForDpi(&bounds, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE;
    int left = 0;
    int top = 0;
    if (frame.desktopCenter) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromWindow(window, MONITORINFOF_PRIMARY), &monitor)) {
            const RECT& work = monitor.rcWork;
            left = std::max(work.left + (work.right - work.left - width) / 2, work.left);
            top = std::max(work.top + (work.bottom - work.top - height) / 2, work.top);
            flags &= ~SWP_NOMOVE;
        }
    }
    SetWindowPos(window, nullptr, left, top, width, height, flags);
}

UINT_PTR ControlIdOf(const FormDescription& form, std::string_view name)
{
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
        const HWND control =
            CreateWindowExW(controlClass.extendedStyle, controlClass.name, WideFromUtf8(component->text).c_str(), style,
                            0, 0, 0, 0, window, reinterpret_cast<HMENU>(id), instance, nullptr);
        if (!control)
            throw std::runtime_error("the control " + std::string(component->name) + " could not be made");
        controls_[index] = control;
        if (!component->accessibleName.empty())
            GiveAccessibleName(control, component->accessibleName);
    }
    Place(GetDpiForWindow(window));
}

FormControls::~FormControls()
{
    for (const Font& font : fonts_)
        DeleteObject(font.handle);
}

HWND FormControls::Control(std::string_view name) const
{
    const HWND control = controls_[IndexIn(form_, name)];
    if (!control)
        throw std::logic_error("the component " + std::string(name) + " has no control");
    return control;
}

const ComponentDescription* FormControls::ComponentOfId(UINT_PTR id) const
{
    if (id < FirstControlId || id - FirstControlId >= form_.components.size())
        return nullptr;
    return &form_.components[id - FirstControlId];
}

HFONT FormControls::FontFor(const ComponentDescription& component)
{
    const FontDescription& description = component.ownFont ? *component.ownFont : form_.window.font;
    const auto made = std::ranges::find(fonts_, description, &Font::description);
    if (made != fonts_.end())
        return made->handle;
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
        const FormRect parent = PlaceInWindow(form_.components[IndexIn(form_, component.parent)]);
        place.left += parent.left;
        place.top += parent.top;
    }
    return place;
}

void FormControls::PlaceControl(std::size_t index)
{
    const ComponentDescription& component = form_.components[index];
    SendMessageW(controls_[index], WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(component)), FALSE);
    // A label's size is its caption's in the font just set.
    if (component.kind == ComponentKind::Label) {
        FitLabel(component.name);
        return;
    }
    const FormRect place = PlaceInWindow(component);
    SetWindowPos(controls_[index], nullptr, Scaled(place.left, dpi_), Scaled(place.top, dpi_),
                 Scaled(place.width, dpi_), Scaled(place.height, dpi_), SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormControls::Place(UINT dpi)
{
    std::vector<Font> previousFonts;
    previousFonts.swap(fonts_);
    dpi_ = dpi;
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
    const SIZE caption = CaptionSize(label);
    const int left = component.alignment == TextAlignment::Right ? Scaled(place.left + place.width, dpi_) - caption.cx
                                                                 : Scaled(place.left, dpi_);
    SetWindowPos(label, nullptr, left, Scaled(place.top, dpi_), caption.cx, caption.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(label, nullptr, TRUE);
}
