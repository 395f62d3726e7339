#include "ui/win32/WindowFontFitting.h"

#include <algorithm>
#include <limits>

#include "platform/win32/WideText.h"

int Scaled(int length, UINT dpi)
{
    return MulDiv(length, static_cast<int>(dpi), 96);
}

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

SIZE DrawnCaptionSize(HDC dc, const std::wstring& text, UINT flags)
{
    RECT bounds{0, 0, std::numeric_limits<short>::max(), 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, flags | DT_CALCRECT);
    SIZE size{bounds.right - bounds.left, bounds.bottom - bounds.top};
    if (!text.empty()) {
        ABC first{};
        ABC last{};
        if (GetCharABCWidthsW(dc, text.front(), text.front(), &first) && first.abcA < 0)
            size.cx -= first.abcA;
        if (GetCharABCWidthsW(dc, text.back(), text.back(), &last) && last.abcC < 0)
            size.cx -= last.abcC;
    }
    return size;
}

UINT LabelTextFlags(const ComponentDescription& label)
{
    return DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX | (label.alignment == TextAlignment::Right ? DT_RIGHT : DT_LEFT);
}

namespace {

// A group box sets its caption on one line.
constexpr UINT GroupBoxTextFlags = DT_SINGLELINE | DT_NOPREFIX;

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

    SIZE CaptionSize(const std::wstring& text, UINT flags) const
    {
        return dc_ ? DrawnCaptionSize(dc_, text, flags) : SIZE{};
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

// How much of its room the widest caption in `font` takes, in parts of 1000,
// of the form's labels and group boxes that have the window's font; over 1000
// a label runs under a control, or a group box's caption into its frame.
int WidestCaptionShare(const FormDescription& form, UINT dpi, HFONT font)
{
    const Measuring measuring(font);
    int widest = 0;
    for (const ComponentDescription& component : form.components) {
        if (component.ownFont)
            continue;
        int width = 0;
        int room = 0;
        if (component.kind == ComponentKind::Label) {
            width = measuring.CaptionSize(WideFromUtf8(component.text), LabelTextFlags(component)).cx;
            room = Scaled(RoomOf(form, component), dpi);
        } else if (component.kind == ComponentKind::GroupBox) {
            width = measuring.CaptionSize(WideFromUtf8(component.text), GroupBoxTextFlags).cx;
            room = Scaled(component.bounds.width, dpi) - 2 * GroupBoxCaptionInset;
        } else {
            continue;
        }
        widest = std::max(widest, width * 1000 / std::max(1, room));
    }
    return widest;
}

}  // namespace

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
