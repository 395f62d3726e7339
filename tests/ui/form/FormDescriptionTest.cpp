// The main window's form as data: every value that both windows are built
// from, pinned against the form as it is meant to be, and the rules that
// keep the layout sound.

#include "ui/form/FormDescription.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Used by the rows of SrcDir and DstDir; the others have no font of their own.
constexpr FontDescription PathFont{"Courier New", 13, FontPitch::Fixed};

// One row of the table below, compared field by field with the component at the same index. The
// values are written out instead of being read from the form, so a change to the form fails the
// test until the table agrees.
struct Expected {
    std::string_view name;
    ComponentKind kind;
    // Empty for a component that lies directly on the window.
    std::string_view parent;
    // Left, top, width and height, counted from the parent's corner and not from the window's.
    FormRect bounds;
    std::string_view text;
    std::optional<FontDescription> ownFont;
    // The position among the components with the same parent, so Log and TestFilename can both
    // have 0.
    int tabOrder;
    bool enabled;
    Handler handler;
    // What a screen reader says, and the control a label names.
    std::string_view accessibleName;
    // Empty when the label names no control, as with ResultLabel, and for components that are no
    // labels.
    std::string_view labelFor;
};

using enum ComponentKind;

// The form's components in the form's order, as the window must show them.
const Expected Form[] = {
    {"Label1", Label, "", {8, 8, 88, 13}, "Откуда (каталог):", {}, NoTabStop, true, Handler::None, "", "SrcDir"},
    {"Label2", Label, "", {8, 40, 76, 13}, "Куда (каталог):", {}, NoTabStop, true, Handler::None, "", "DstDir"},
    {"ResultLabel", Label, "", {216, 120, 113, 13}, "Результаты см. здесь", {}, NoTabStop, true, Handler::None, "", ""},
    {"Label3", Label, "", {40, 240, 22, 13}, "Лог:", {}, NoTabStop, true, Handler::None, "", "Log"},
    {"Label4",
     Label,
     "",
     {8, 72, 385, 13},
     "Максимальная длина имён файлов-результатов (не учитывая расширение):",
     {},
     NoTabStop,
     true,
     Handler::None,
     "",
     "MaxFNameEdit"},
    {"Label5", Label, "", {80, 96, 50, 13}, "символов", {}, NoTabStop, true, Handler::None, "", "MaxFNameEdit"},
    {"Log", Memo, "", {96, 232, 585, 161}, "", {}, 0, true, Handler::None, "Лог", ""},
    {"GroupBox1", GroupBox, "", {8, 400, 673, 49}, "Тесты преобразователя", {}, 1, true, Handler::None, "", ""},
    {"TestFilename",
     Edit,
     "GroupBox1",
     {8, 16, 185, 21},
     "",
     {},
     0,
     true,
     Handler::None,
     "Имя для теста преобразователя",
     ""},
    {"Button1",
     Button,
     "GroupBox1",
     {200, 16, 73, 25},
     "Преобр.",
     {},
     1,
     true,
     Handler::Button1Click,
     "Преобразовать",
     ""},
    {"SrcDir", Edit, "", {104, 8, 561, 24}, "", PathFont, 2, true, Handler::None, "Откуда (каталог)", ""},
    {"DstDir", Edit, "", {104, 40, 561, 24}, "", PathFont, 3, true, Handler::None, "Куда (каталог)", ""},
    {"StartBtn",
     BitButton,
     "",
     {8, 120, 97, 57},
     "Вперёд! >>",
     {},
     4,
     true,
     Handler::StartBtnClick,
     "Вперёд, начать копирование",
     ""},
    {"Button2",
     Button,
     "",
     {112, 120, 97, 57},
     "!!! СТОП !!!",
     {},
     5,
     false,
     Handler::Button2Click,
     "Стоп, остановить копирование",
     ""},
    {"Button3", Button, "", {8, 264, 75, 25}, "Очистить", {}, 6, true, Handler::Button3Click, "Очистить лог", ""},
    {"Button4", Button, "", {8, 304, 75, 25}, "Копировать", {}, 7, true, Handler::Button4Click, "Копировать лог", ""},
    {"MaxFNameEdit",
     Edit,
     "",
     {8, 88, 65, 21},
     "50",
     {},
     8,
     true,
     Handler::None,
     "Максимальная длина имён файлов-результатов",
     ""},
    {"Timer1", Timer, "", {}, "", {}, NoTabStop, true, Handler::Timer1Timer, "", ""},
};

// True when the rectangles share some area. The comparisons are strict, so edges that merely touch
// do not count: a box from 0 to 10 and one starting at 10 fail 10 < 10. StartBtn ends at 8 + 97 =
// 105 and Button2 starts at 112, so these two are apart.
bool Overlap(const FormRect& a, const FormRect& b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

TEST(MainForm, TheWindow)
{
    const WindowDescription& window = MainForm().window;
    EXPECT_EQ(window.caption, "Kalvorin - переименователь файлов для Web");
    // The client area, without frame and title bar; LayoutHoldsTogether measures the components
    // against it.
    EXPECT_EQ(window.clientWidth, 688);
    EXPECT_EQ(window.clientHeight, 457);
    EXPECT_TRUE(window.minimizeButton);
    EXPECT_FALSE(window.maximizeButton);
    EXPECT_TRUE(window.desktopCenter);
    EXPECT_EQ(window.font, (FontDescription{"MS Sans Serif", 11, FontPitch::Variable}));
}

TEST(MainForm, EveryComponentInTheFormsOrder)
{
    const auto components = MainForm().components;
    // Stops the test on a different count, since the loop uses one index for both lists and would
    // run past the end of the shorter table.
    ASSERT_EQ(components.size(), std::size(Form));
    for (std::size_t i = 0; i < components.size(); ++i) {
        const ComponentDescription& actual = components[i];
        const Expected& expected = Form[i];
        // Adds the component's name to each failure in this pass of the loop, which an index would
        // not tell.
        SCOPED_TRACE(std::string(expected.name));
        EXPECT_EQ(actual.name, expected.name);
        EXPECT_EQ(actual.kind, expected.kind);
        EXPECT_EQ(actual.parent, expected.parent);
        EXPECT_EQ(actual.bounds, expected.bounds);
        EXPECT_EQ(actual.text, expected.text);
        EXPECT_EQ(actual.ownFont, expected.ownFont);
        EXPECT_EQ(actual.tabOrder, expected.tabOrder);
        EXPECT_EQ(actual.enabled, expected.enabled);
        // The table has no column for this because it holds for each row.
        EXPECT_TRUE(actual.visible);
        EXPECT_EQ(actual.handler, expected.handler);
        EXPECT_EQ(actual.accessibleName, expected.accessibleName);
        EXPECT_EQ(actual.labelFor, expected.labelFor);
    }
}

// Settings that only a few components have are tested as rules: the named exceptions have the
// special value, and the rest must have the default.
TEST(MainForm, FurtherSettings)
{
    const FormDescription& form = MainForm();
    for (const ComponentDescription& component : form.components) {
        SCOPED_TRACE(std::string(component.name));
        const bool logLabel = component.name == "Label3";
        EXPECT_EQ(component.alignment, logLabel ? TextAlignment::Right : TextAlignment::Left);
        // Log, the group box and the group box's two controls; the rest keep their distance from
        // the top.
        const bool heldToTheBottom = component.name == "Log" || component.name == "GroupBox1" ||
                                     component.name == "TestFilename" || component.name == "Button1";
        EXPECT_EQ(component.anchors, heldToTheBottom ? Anchors::LeftBottom : Anchors::LeftTop);
        EXPECT_EQ(component.verticalScrollBar, component.name == "Log");
        EXPECT_EQ(component.intervalMs, component.name == "Timer1" ? 1000 : 0);
    }
}

// Editing one row must not break the layout or the bindings: every parent
// is a group box of the form, no control overlaps a sibling or leaves its
// parent, tab positions are distinct, every button is bound, and a label
// names a control that can take the focus.
TEST(MainForm, LayoutHoldsTogether)
{
    const FormDescription& form = MainForm();
    std::set<std::string_view> names;
    for (const ComponentDescription& component : form.components) {
        SCOPED_TRACE(std::string(component.name));
        // insert() reports false for a name already in the set. The check stands before the timer
        // is skipped, so the timer's name must be distinct too.
        EXPECT_TRUE(names.insert(component.name).second) << "named twice";
        // A timer has no place on the form, and the rules below do not fit it: it has a handler
        // without being a button, and no tab position without being a label.
        if (component.kind == Timer)
            continue;

        // Bounds count from the parent's corner, so the area starts at 0, 0 in either case.
        // Button1 ends at 200 + 73 = 273 and 16 + 25 = 41, inside the 673 by 49 of GroupBox1.
        FormRect parentArea{0, 0, form.window.clientWidth, form.window.clientHeight};
        if (!component.parent.empty()) {
            const ComponentDescription* parent = FindComponent(form, component.parent);
            // Ends the test here, because the next lines read through the pointer.
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(parent->kind, GroupBox);
            parentArea = {0, 0, parent->bounds.width, parent->bounds.height};
        }
        const FormRect& r = component.bounds;
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.left + r.width <= parentArea.width &&
                    r.top + r.height <= parentArea.height);

        // Only components with the same parent are compared, as others count from another corner.
        // Label1 covers 8 to 21 from the top of the window and TestFilename 16 to 37 from the top
        // of its group box; taken together, the numbers would seem to overlap.
        for (const ComponentDescription& other : form.components)
            if (&other != &component && other.kind != Timer && other.parent == component.parent) {
                EXPECT_FALSE(Overlap(component.bounds, other.bounds)) << "overlaps " << other.name;
                // Labels share the value NoTabStop, so they are left out of the comparison.
                if (component.tabOrder != NoTabStop) {
                    EXPECT_NE(component.tabOrder, other.tabOrder) << "shares its tab position with " << other.name;
                }
            }

        if (!component.labelFor.empty()) {
            EXPECT_EQ(component.kind, Label);
            // Two labels may name one control, as Label4 and Label5 do with MaxFNameEdit, so the
            // names need not be distinct.
            const ComponentDescription* named = FindComponent(form, component.labelFor);
            ASSERT_NE(named, nullptr);
            EXPECT_NE(named->tabOrder, NoTabStop) << "names a control that takes no focus";
        }

        const bool clickable = component.kind == Button || component.kind == BitButton;
        // Works both ways: a button without a handler fails, and so does another component that
        // has one.
        EXPECT_EQ(clickable, component.handler != Handler::None);
        // Also both ways: labels have no tab position, and everything else here has one, the group
        // box included.
        EXPECT_EQ(component.kind == Label, component.tabOrder == NoTabStop);
    }
}

TEST(MainForm, FindComponent)
{
    const FormDescription& form = MainForm();
    // The first row, a row inside the group box and the last row.
    for (const std::string_view name : {"Label1", "Button1", "Timer1"}) {
        const ComponentDescription* found = FindComponent(form, name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->name, name);
    }
    EXPECT_EQ(FindComponent(form, "Form1"), nullptr);
    // An empty parent means the window, which is no component. Callers have to test for it before
    // they look a parent up, as LayoutHoldsTogether does.
    EXPECT_EQ(FindComponent(form, ""), nullptr);
    // Names are compared with their case.
    EXPECT_EQ(FindComponent(form, "label1"), nullptr);
}

// The log comes first and the maximum length last, unlike the order on
// screen; the group box hands the focus to its own controls in turn.
TEST(FocusOrder, MainForm)
{
    // GroupBox1 has position 1 after Log, and its place is taken by TestFilename and Button1,
    // which count from 0 inside it. SrcDir follows with 2. Button2 is listed although it starts
    // disabled.
    EXPECT_EQ(FocusOrder(MainForm()),
              (std::vector<std::string_view>{"Log", "TestFilename", "Button1", "SrcDir", "DstDir", "StartBtn",
                                             "Button2", "Button3", "Button4", "MaxFNameEdit"}));
}

// A form whose rows stand in another order than their tab order, with a
// group box that has a stop-less label inside and an empty group box.
TEST(FocusOrder, FollowsTabOrderNotRowOrder)
{
    const ComponentDescription components[] = {
        {.name = "Last", .kind = Edit, .tabOrder = 3},
        {.name = "Inner2", .kind = Button, .parent = "Group", .tabOrder = 1},
        {.name = "Group", .kind = GroupBox, .tabOrder = 1},
        {.name = "Caption", .kind = Label, .parent = "Group"},
        {.name = "Inner1", .kind = Edit, .parent = "Group", .tabOrder = 0},
        {.name = "Empty", .kind = GroupBox, .tabOrder = 2},
        {.name = "First", .kind = Memo, .tabOrder = 0},
        {.name = "Tick", .kind = Timer},
    };
    const FormDescription form{.window = MainForm().window, .components = components};
    // First has 0. Group has 1 and gives Inner1 and Inner2, in their own order and without
    // Caption. Empty has 2 and adds nothing, and Last has 3. Tick takes no focus.
    EXPECT_EQ(FocusOrder(form), (std::vector<std::string_view>{"First", "Inner1", "Inner2", "Last"}));
}

}  // namespace
