#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The main window's form as data: every component with its place, text,
// font, state, tab order and handler. Both windows, the Qt one and the
// native Win32 one, are built from this one description, so neither can
// drift from the other. Plain C++: no toolkit is seen here.

// What a component is; each window maps a kind onto a control of its own.
enum class ComponentKind { Label, Edit, Memo, GroupBox, Button, BitButton, Timer };

// The window's handlers, by which a component's event is bound.
enum class Handler { None, Button1Click, StartBtnClick, Button2Click, Timer1Timer, Button3Click, Button4Click };

// Where a label's caption stands when the label is sized to it: a
// right-justified label keeps its right edge, any other its left edge.
enum class TextAlignment { Left, Right };

// The edges of its parent that a control keeps a fixed distance to.
enum class Anchors { LeftTop, LeftBottom };

enum class FontPitch { Variable, Fixed };

// A font as the form gives it. A window that lacks the face takes its
// desktop's family of the same pitch, so that the fixed layout holds.
struct FontDescription {
    std::string_view face;
    // Character height in pixels at 96 pixels per inch.
    int pixelHeight;
    FontPitch pitch;

    friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

// Position in the parent's client area and size, in pixels at 96 pixels per
// inch.
struct FormRect {
    int left;
    int top;
    int width;
    int height;

    friend bool operator==(const FormRect&, const FormRect&) = default;
};

// Components that the Tab key never stops at.
inline constexpr int NoTabStop = -1;

struct ComponentDescription {
    // The component's name in the form; the window's field of that name.
    std::string_view name{};
    ComponentKind kind{};
    // The name of the parent component; empty for the window itself.
    std::string_view parent{};
    // A label's size is that of its first caption: labels size themselves.
    // A timer has no place.
    FormRect bounds{};
    // Caption or text, UTF-8, byte for byte.
    std::string_view text{};
    // Empty: the window's font.
    std::optional<FontDescription> ownFont{};
    // Position in the parent's tab order, or NoTabStop.
    int tabOrder = NoTabStop;
    bool enabled = true;
    bool visible = true;
    Handler handler = Handler::None;
    TextAlignment alignment = TextAlignment::Left;
    Anchors anchors = Anchors::LeftTop;
    // A memo's scroll bar; the memo wraps its lines, so it never scrolls
    // across.
    bool verticalScrollBar = false;
    // A timer's period in milliseconds.
    int intervalMs = 0;
    // What a screen reader says for the control; empty: its caption.
    std::string_view accessibleName{};
    // For a label: the control it names, which its mnemonic and a screen
    // reader take it to stand for.
    std::string_view labelFor{};
};

struct WindowDescription {
    std::string_view caption;
    // The client area, which the user cannot resize.
    int clientWidth;
    int clientHeight;
    // Of the title bar's buttons only minimise and close; no maximise.
    bool minimizeButton;
    bool maximizeButton;
    // Shown centred on the desktop.
    bool desktopCenter;
    FontDescription font;
};

struct FormDescription {
    WindowDescription window;
    // In the form's order, which is also the order of the window's fields.
    std::span<const ComponentDescription> components;
};

// The one form of the program, the main window Form1.
const FormDescription& MainForm();

// The component of that name, or null.
const ComponentDescription* FindComponent(const FormDescription& form, std::string_view name);

// The names of the components that the Tab key visits, in the order it
// visits them: the window's tab order, with each group box replaced by the
// components inside it in the group's own order. A group box itself takes
// no focus.
std::vector<std::string_view> FocusOrder(const FormDescription& form);
