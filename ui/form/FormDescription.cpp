/*
 * Holds the main window's layout as constant tables and works out from them which component has a
 * given name and in what order Tab visits the controls. Components refer to one another by name
 * alone, through parent and labelFor, so a renamed component must be renamed there too. FocusOrder
 * starts from the window and walks down: TabStopsOf gives the sorted children of one parent, and
 * AppendFocusOrder puts a group box's children where the box itself stood. The results are
 * pointers and views into the description passed in.
 */
#include "ui/form/FormDescription.h"

#include <algorithm>

namespace {

// Serves every component that sets no ownFont; only SrcDir and DstDir take PathFont, in boxes 24
// pixels high where the other edits have 21.
constexpr FontDescription WindowFont{"MS Sans Serif", 11, FontPitch::Variable};
// Paths are easier to check letter by letter in a monospaced face.
constexpr FontDescription PathFont{"Courier New", 13, FontPitch::Fixed};

using enum ComponentKind;

// The form's order. No component overlaps another; a label's width is that
// of its first caption.
constexpr ComponentDescription Components[] = {
    {.name = "Label1", .kind = Label, .bounds = {8, 8, 88, 13}, .text = "Откуда (каталог):", .labelFor = "SrcDir"},
    {.name = "Label2", .kind = Label, .bounds = {8, 40, 76, 13}, .text = "Куда (каталог):", .labelFor = "DstDir"},
    // The progress display replaces its caption once a second.
    {.name = "ResultLabel", .kind = Label, .bounds = {216, 120, 113, 13}, .text = "Результаты см. здесь"},
    {.name = "Label3",
     .kind = Label,
     .bounds = {40, 240, 22, 13},
     .text = "Лог:",
     .alignment = TextAlignment::Right,
     .labelFor = "Log"},
    {.name = "Label4",
     .kind = Label,
     .bounds = {8, 72, 385, 13},
     .text = "Максимальная длина имён файлов-результатов (не учитывая расширение):",
     .labelFor = "MaxFNameEdit"},
    {.name = "Label5", .kind = Label, .bounds = {80, 96, 50, 13}, .text = "символов", .labelFor = "MaxFNameEdit"},
    {.name = "Log",
     .kind = Memo,
     .bounds = {96, 232, 585, 161},
     .tabOrder = 0,
     .anchors = Anchors::LeftBottom,
     .verticalScrollBar = true,
     .accessibleName = "Лог"},
    {.name = "GroupBox1",
     .kind = GroupBox,
     .bounds = {8, 400, 673, 49},
     .text = "Тесты преобразователя",
     .tabOrder = 1,
     .anchors = Anchors::LeftBottom},
    {.name = "TestFilename",
     .kind = Edit,
     .parent = "GroupBox1",
     .bounds = {8, 16, 185, 21},
     .tabOrder = 0,
     .anchors = Anchors::LeftBottom,
     .accessibleName = "Имя для теста преобразователя"},
    {.name = "Button1",
     .kind = Button,
     .parent = "GroupBox1",
     .bounds = {200, 16, 73, 25},
     .text = "Преобр.",
     .tabOrder = 1,
     .handler = Handler::Button1Click,
     .anchors = Anchors::LeftBottom,
     .accessibleName = "Преобразовать"},
    {.name = "SrcDir",
     .kind = Edit,
     .bounds = {104, 8, 561, 24},
     .ownFont = PathFont,
     .tabOrder = 2,
     .accessibleName = "Откуда (каталог)"},
    {.name = "DstDir",
     .kind = Edit,
     .bounds = {104, 40, 561, 24},
     .ownFont = PathFont,
     .tabOrder = 3,
     .accessibleName = "Куда (каталог)"},
    {.name = "StartBtn",
     .kind = BitButton,
     .bounds = {8, 120, 97, 57},
     .text = "Вперёд! >>",
     .tabOrder = 4,
     .handler = Handler::StartBtnClick,
     .accessibleName = "Вперёд, начать копирование"},
    // Enabled only while a run is active.
    {.name = "Button2",
     .kind = Button,
     .bounds = {112, 120, 97, 57},
     .text = "!!! СТОП !!!",
     .tabOrder = 5,
     .enabled = false,
     .handler = Handler::Button2Click,
     .accessibleName = "Стоп, остановить копирование"},
    {.name = "Button3",
     .kind = Button,
     .bounds = {8, 264, 75, 25},
     .text = "Очистить",
     .tabOrder = 6,
     .handler = Handler::Button3Click,
     .accessibleName = "Очистить лог"},
    {.name = "Button4",
     .kind = Button,
     .bounds = {8, 304, 75, 25},
     .text = "Копировать",
     .tabOrder = 7,
     .handler = Handler::Button4Click,
     .accessibleName = "Копировать лог"},
    {.name = "MaxFNameEdit",
     .kind = Edit,
     .bounds = {8, 88, 65, 21},
     .text = "50",
     .tabOrder = 8,
     .accessibleName = "Максимальная длина имён файлов-результатов"},
    // Runs from the window's construction to its destruction.
    {.name = "Timer1", .kind = Timer, .handler = Handler::Timer1Timer, .intervalMs = 1000},
};

// The client area leaves a narrow margin around the lowest controls: GroupBox1 ends at 8 + 673 =
// 681 of 688 across and at 400 + 49 = 449 of 457 down. A component moved or enlarged has to stay
// within these limits.
constexpr FormDescription Form1{
    .window = {.caption = "Kalvorin - переименователь файлов для Web",
               .clientWidth = 688,
               .clientHeight = 457,
               .minimizeButton = true,
               .maximizeButton = false,
               .desktopCenter = true,
               .font = WindowFont},
    .components = Components,
};

// The children of `parent` that take part in its tab order, in that order.
std::vector<const ComponentDescription*> TabStopsOf(const FormDescription& form, std::string_view parent)
{
    std::vector<const ComponentDescription*> stops;
    // Tab positions count per parent: Log and TestFilename both have 0, and only the test on the
    // parent keeps them apart.
    for (const ComponentDescription& component : form.components)
        if (component.parent == parent && component.tabOrder != NoTabStop)
            stops.push_back(&component);
    // The table need not list components in tab order; where two siblings share a position, the
    // stable sort leaves them as the table has them.
    std::ranges::stable_sort(stops, {}, &ComponentDescription::tabOrder);
    return stops;
}

// For Form1 this gives Log, then TestFilename and Button1 in place of GroupBox1, then SrcDir,
// DstDir and the rest up to MaxFNameEdit. Button2 is listed although it starts disabled, since
// neither enabled nor visible is looked at. A group box needs a name: an empty one would stand for
// the window and the recursion would not end.
void AppendFocusOrder(const FormDescription& form, std::string_view parent, std::vector<std::string_view>& order)
{
    for (const ComponentDescription* stop : TabStopsOf(form, parent)) {
        // A group box without a tab position never gets here, so its children would be left out as
        // well.
        if (stop->kind == GroupBox)
            AppendFocusOrder(form, stop->name, order);
        else
            order.push_back(stop->name);
    }
}

}  // namespace

const FormDescription& MainForm()
{
    return Form1;
}

const ComponentDescription* FindComponent(const FormDescription& form, std::string_view name)
{
    // Names are compared exactly, case included, and the first match in the table wins.
    const auto found = std::ranges::find(form.components, name, &ComponentDescription::name);
    return found == form.components.end() ? nullptr : &*found;
}

std::vector<std::string_view> FocusOrder(const FormDescription& form)
{
    std::vector<std::string_view> order;
    AppendFocusOrder(form, {}, order);
    return order;
}
