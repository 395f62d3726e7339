// The native window as the form describes it: every control of its kind,
// text, place and state, the order the Tab key visits them in, the frame,
// and the same layout at another monitor's scale.

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <oleacc.h>

#include "copyrun/RunState.h"
#include "platform/win32/WideText.h"
#include "support/WindowTest.h"
#include "ui/form/FormDescription.h"
#include "ui/win32/AccessibleName.h"
#include "ui/win32/WindowFontFitting.h"

namespace {

std::map<std::string_view, HWND> ControlsByName(const TForm1& window)
{
    return {{"Log", window.Log},
            {"GroupBox1", window.GroupBox1},
            {"TestFilename", window.TestFilename},
            {"Button1", window.Button1},
            {"Label1", window.Label1},
            {"Label2", window.Label2},
            {"SrcDir", window.SrcDir},
            {"DstDir", window.DstDir},
            {"StartBtn", window.StartBtn},
            {"Button2", window.Button2},
            {"ResultLabel", window.ResultLabel},
            {"Label3", window.Label3},
            {"Button3", window.Button3},
            {"Button4", window.Button4},
            {"Label4", window.Label4},
            {"MaxFNameEdit", window.MaxFNameEdit},
            {"Label5", window.Label5}};
}

std::string ClassOf(HWND control)
{
    wchar_t name[32];
    const int length = GetClassNameW(control, name, 32);
    return std::string(name, name + length);  // the system's class names are ASCII
}

// A control's place in the window's client area.
RECT PlaceOf(HWND control)
{
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

bool Overlap(const RECT& a, const RECT& b)
{
    RECT common;
    return IntersectRect(&common, &a, &b);
}

LONG FontHeight(HWND control)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight;
}

// The form's place of a component in the window at 96 pixels per inch.
FormRect FormPlace(const ComponentDescription& component)
{
    FormRect place = component.bounds;
    if (!component.parent.empty()) {
        const FormRect parent = FindComponent(MainForm(), component.parent)->bounds;
        place.left += parent.left;
        place.top += parent.top;
    }
    return place;
}

// No label runs under another control, and no two controls overlap but a
// group box and the controls inside it.
void ExpectNoOverlaps(const TForm1& window)
{
    const std::map<std::string_view, HWND> controls = ControlsByName(window);
    for (const auto& [name, control] : controls)
        for (const auto& [otherName, other] : controls) {
            if (name >= otherName || name == "GroupBox1" || otherName == "GroupBox1")
                continue;
            EXPECT_FALSE(Overlap(PlaceOf(control), PlaceOf(other))) << name << " and " << otherName;
        }
}

class FormTest : public WindowTest {};

TEST_F(FormTest, EveryComponentIsAControlOfItsKindWithItsTextPlaceAndState)
{
    const std::map<ComponentKind, std::string> classes{
        {ComponentKind::Label, "Static"},    {ComponentKind::Edit, "Edit"},     {ComponentKind::Memo, "Edit"},
        {ComponentKind::GroupBox, "Button"}, {ComponentKind::Button, "Button"}, {ComponentKind::BitButton, "Button"}};
    const std::map<std::string_view, HWND> controls = ControlsByName(*window);
    for (const ComponentDescription& component : MainForm().components) {
        if (component.kind == ComponentKind::Timer)
            continue;
        SCOPED_TRACE(std::string(component.name));
        const HWND control = controls.at(component.name);
        ASSERT_TRUE(IsWindow(control));
        EXPECT_EQ(GetParent(control), window->Handle);
        EXPECT_EQ(ClassOf(control), classes.at(component.kind));
        // The progress display replaces its caption once a second.
        if (component.name != "ResultLabel") {
            EXPECT_EQ(TextOf(control), component.text);
        }
        EXPECT_EQ(IsWindowEnabled(control) != FALSE, component.enabled);
        EXPECT_EQ(IsWindowVisible(control) != FALSE, component.visible);

        // A label keeps the edge its alignment holds and fits its caption.
        const RECT place = PlaceOf(control);
        const FormRect expected = FormPlace(component);
        EXPECT_EQ(place.top, expected.top);
        if (component.kind != ComponentKind::Label) {
            EXPECT_EQ(
                (std::vector<LONG>{place.left, place.right, place.bottom}),
                (std::vector<LONG>{expected.left, expected.left + expected.width, expected.top + expected.height}));
        } else if (component.alignment == TextAlignment::Right) {
            EXPECT_EQ(place.right, expected.left + expected.width);
        } else {
            EXPECT_EQ(place.left, expected.left);
        }
    }

    const LONG style = GetWindowLongW(window->Log, GWL_STYLE);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(style & ES_AUTOHSCROLL) << "the log wraps its lines";
    EXPECT_EQ(GetWindowLongW(window->GroupBox1, GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX);
    // The source and target boxes have the form's own, taller font.
    EXPECT_EQ(FontHeight(window->SrcDir), -13);
    EXPECT_EQ(FontHeight(window->Log), -11);
    ExpectNoOverlaps(*window);
}

TEST_F(FormTest, TabVisitsTheControlsInTheFormsFocusOrder)
{
    const std::map<std::string_view, HWND> controls = ControlsByName(*window);
    EnableWindow(window->Button2, TRUE);  // a disabled control is passed over
    std::vector<std::string_view> visited;
    HWND control = GetNextDlgTabItem(window->Handle, nullptr, FALSE);
    for (std::size_t i = 0; control && i < controls.size(); ++i) {
        for (const auto& [name, handle] : controls)
            if (handle == control)
                visited.push_back(name);
        control = GetNextDlgTabItem(window->Handle, control, FALSE);
        if (control == controls.at(visited.front()))
            break;
    }
    EXPECT_EQ(visited, FocusOrder(MainForm()));
}

// A screen reader names an edit box by the label right before it.
TEST_F(FormTest, EachBoxFollowsTheLabelThatNamesIt)
{
    const std::map<std::string_view, HWND> controls = ControlsByName(*window);
    for (const char* box : {"SrcDir", "DstDir", "MaxFNameEdit", "Log"}) {
        const HWND before = GetWindow(controls.at(box), GW_HWNDPREV);
        const ComponentDescription* label = nullptr;
        for (const ComponentDescription& component : MainForm().components)
            if (component.labelFor == box && !label)
                label = &component;
        ASSERT_NE(label, nullptr) << box;
        EXPECT_EQ(before, controls.at(label->name)) << box;
    }
}

// What a screen reader says for each control: the form's name for it.
TEST_F(FormTest, ScreenReaderNamesEachControlAsTheFormDoes)
{
    if (!GiveAccessibleName(window->TestFilename, "Имя для теста преобразователя"))
        GTEST_SKIP() << "this system keeps no names for screen readers";
    const std::map<std::string_view, HWND> controls = ControlsByName(*window);
    for (const ComponentDescription& component : MainForm().components) {
        if (component.accessibleName.empty())
            continue;
        IAccessible* accessible = nullptr;
        ASSERT_EQ(AccessibleObjectFromWindow(controls.at(component.name), static_cast<DWORD>(OBJID_CLIENT),
                                             __uuidof(IAccessible), reinterpret_cast<void**>(&accessible)),
                  S_OK);
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        const HRESULT named = accessible->get_accName(self, &name);
        accessible->Release();
        const std::string said = named == S_OK && name ? Utf8FromWide(name) : std::string("<no name>");
        SysFreeString(name);
        EXPECT_EQ(said, component.accessibleName) << component.name;
    }
}

TEST_F(FormTest, FrameIsFixedWithTheFormsCaptionAndClientSizeCentredOnTheDesktop)
{
    EXPECT_EQ(TextOf(window->Handle), MainForm().window.caption);
    RECT client;
    GetClientRect(window->Handle, &client);
    EXPECT_EQ(client.right, MainForm().window.clientWidth);
    EXPECT_EQ(client.bottom, MainForm().window.clientHeight);

    const LONG style = GetWindowLongW(window->Handle, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the user cannot resize it";

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window->Handle, MONITOR_DEFAULTTOPRIMARY), &monitor));
    RECT frame;
    GetWindowRect(window->Handle, &frame);
    const RECT& work = monitor.rcWork;
    EXPECT_LE(std::abs((frame.left - work.left) - (work.right - frame.right)), 1);
    EXPECT_LE(std::abs((frame.top - work.top) - (work.bottom - frame.bottom)), 1);
}

// Moved to a monitor of twice the scale, every control and font doubles, and
// still no label runs under a box.
TEST_F(FormTest, AnotherMonitorsScaleLaysTheFormOutAgain)
{
    // Where the system suggests; the test's screen is too small for the
    // whole frame, which is fitted to it (see the test below).
    RECT suggested{10, 20, 10 + 2 * 700, 20 + 2 * 480};
    SendMessageW(window->Handle, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));

    const RECT source = PlaceOf(window->SrcDir);
    EXPECT_EQ((std::vector<LONG>{source.left, source.top, source.right, source.bottom}),
              (std::vector<LONG>{208, 16, 208 + 2 * 561, 16 + 2 * 24}));
    const RECT inGroup = PlaceOf(window->Button1);
    EXPECT_EQ((std::vector<LONG>{inGroup.left, inGroup.top}), (std::vector<LONG>{2 * (8 + 200), 2 * (400 + 16)}));
    EXPECT_EQ(FontHeight(window->SrcDir), -26);
    EXPECT_EQ(FontHeight(window->Label1), -22);
    ExpectNoOverlaps(*window);
}

// On a screen too small for the form at a high scale, the window fits the
// screen's work area, and its scroll bars move every control together to
// the form's far corner and back.
TEST_F(FormTest, FormLargerThanTheScreenFitsItAndScrolls)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window->Handle, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT work = monitor.rcWork;
    for (const UINT dpi : {144u, 192u}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        const SIZE form{MulDiv(MainForm().window.clientWidth, static_cast<int>(dpi), 96),
                        MulDiv(MainForm().window.clientHeight, static_cast<int>(dpi), 96)};
        if (form.cx < work.right - work.left && form.cy < work.bottom - work.top)
            continue;  // this screen holds the form at this scale
        RECT suggested{work.left + 30, work.top + 30, work.left + 30 + form.cx + 20, work.top + 30 + form.cy + 40};
        SendMessageW(window->Handle, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));

        RECT frame;
        GetWindowRect(window->Handle, &frame);
        EXPECT_GE(frame.left, work.left);
        EXPECT_GE(frame.top, work.top);
        EXPECT_LE(frame.right, work.right);
        EXPECT_LE(frame.bottom, work.bottom);
        RECT client;
        GetClientRect(window->Handle, &client);
        ASSERT_TRUE(client.right < form.cx || client.bottom < form.cy);

        const RECT source = PlaceOf(window->SrcDir);
        const RECT log = PlaceOf(window->Log);
        SendMessageW(window->Handle, WM_HSCROLL, SB_RIGHT, 0);
        SendMessageW(window->Handle, WM_VSCROLL, SB_BOTTOM, 0);
        const LONG dx = std::min(0L, client.right - form.cx);
        const LONG dy = std::min(0L, client.bottom - form.cy);
        EXPECT_EQ(PlaceOf(window->SrcDir).left, source.left + dx);
        EXPECT_EQ(PlaceOf(window->SrcDir).top, source.top + dy);
        EXPECT_EQ(PlaceOf(window->Log).right, log.right + dx);
        EXPECT_EQ(PlaceOf(window->Log).bottom, log.bottom + dy);
        EXPECT_LE(PlaceOf(window->Log).bottom, client.bottom) << "the form's bottom is reached";

        SendMessageW(window->Handle, WM_HSCROLL, SB_LEFT, 0);
        SendMessageW(window->Handle, WM_VSCROLL, SB_TOP, 0);
        EXPECT_EQ(PlaceOf(window->SrcDir).left, source.left);
        EXPECT_EQ(PlaceOf(window->SrcDir).top, source.top);
    }
    // Back at a scale where the form fits: no bars, nothing scrolled.
    RECT suggested{work.left, work.top, work.left + 800, work.top + 600};
    SendMessageW(window->Handle, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    RECT client;
    GetClientRect(window->Handle, &client);
    EXPECT_EQ(client.right, MainForm().window.clientWidth);
    EXPECT_EQ(client.bottom, MainForm().window.clientHeight);
    EXPECT_FALSE(GetWindowLongW(window->Handle, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) << "no scroll bars";
}

// Where a control draws its caption, in the window's client area, with the
// font and the flags it draws it with: a static control wraps its words at
// its width, and a group box sets its caption one line, inset from its frame.
struct DrawnCaption {
    RECT place;
    int lines;
};

DrawnCaption CaptionAsDrawn(HWND control)
{
    const std::wstring text = WideTextOf(control);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const bool groupBox = ClassOf(control) == "Button";
    RECT place;
    GetClientRect(control, &place);
    UINT flags = DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX;
    if (groupBox) {
        // The inset the group box keeps on each side of its caption.
        InflateRect(&place, -GroupBoxCaptionInset, 0);
        flags |= DT_SINGLELINE;
    } else {
        flags |= DT_WORDBREAK | ((style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT : DT_LEFT);
    }
    const HDC dc = GetDC(control);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    RECT drawn = place;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &drawn, flags);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    // DT_CALCRECT keeps the left edge; a right-justified caption ends at the
    // right one.
    if (!groupBox && (style & SS_TYPEMASK) == SS_RIGHT)
        OffsetRect(&drawn, place.right - drawn.right, 0);
    // Beyond the control's own width its caption is cut off.
    DrawnCaption caption{drawn, (drawn.bottom - drawn.top) / std::max(1L, metrics.tmHeight)};
    if (drawn.right > place.right)
        caption.lines = 0;
    MapWindowPoints(control, GetParent(control), reinterpret_cast<POINT*>(&caption.place), 2);
    return caption;
}

// At every scale each label's caption and the group box's fit their control
// on one line, as drawn, and no other control covers any of them: as the
// window is made, on monitors of larger scales, and back at the first.
TEST_F(FormTest, EveryCaptionIsDrawnWholeOnOneLineAtEveryScale)
{
    const std::map<std::string_view, HWND> controls = ControlsByName(*window);
    auto expectWholeCaptions = [&](UINT dpi) {
        for (const ComponentDescription& component : MainForm().components) {
            if (component.kind != ComponentKind::Label && component.kind != ComponentKind::GroupBox)
                continue;
            SCOPED_TRACE(std::string(component.name) + " at " + std::to_string(dpi) + " dpi");
            const DrawnCaption caption = CaptionAsDrawn(controls.at(component.name));
            EXPECT_EQ(caption.lines, 1) << "the caption is cut";
            for (const auto& [otherName, other] : controls) {
                if (otherName != component.name && otherName != "GroupBox1") {
                    EXPECT_FALSE(Overlap(caption.place, PlaceOf(other))) << otherName << " covers the caption";
                }
            }
        }
    };
    expectWholeCaptions(GetDpiForWindow(window->Handle));
    for (const UINT dpi : {120u, 144u, 192u, 96u}) {
        RECT suggested{0, 0, MulDiv(700, static_cast<int>(dpi), 96), MulDiv(480, static_cast<int>(dpi), 96)};
        SendMessageW(window->Handle, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        expectWholeCaptions(dpi);
    }
}

TEST_F(FormTest, TimerShowsTheFilesProcessedAndTheLabelFitsItsNewCaption)
{
    ProcessedCount = 12345;
    SendMessageW(window->Handle, WM_TIMER, 0, 0);  // not the timer's id: nothing happens
    EXPECT_EQ(TextOf(window->ResultLabel), "Результаты см. здесь");

    const RECT before = PlaceOf(window->ResultLabel);
    ASSERT_TRUE(PumpUntil([&] { return TextOf(window->ResultLabel) == "Обработано файлов: 12345"; }));
    const RECT after = PlaceOf(window->ResultLabel);
    EXPECT_EQ(after.left, before.left);
    EXPECT_GT(after.right, before.right) << "the longer caption is not cut";
    ProcessedCount = 0;
}

}  // namespace
