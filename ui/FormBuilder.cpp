#include "ui/FormBuilder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The form's faces are those of another desktop: the desktop's own family
// of the same pitch takes their place, at their height. The form is laid
// out for text about as narrow as a semi-condensed face (a label of normal
// width would run into the box beside it).
QFont FontOf(const FontDescription& description)
{
    const bool fixed = description.pitch == FontPitch::Fixed;
    QFont font = QFontDatabase::systemFont(fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    font.setPixelSize(description.pixelHeight);
    font.setStretch(fixed ? QFont::Unstretched : QFont::SemiCondensed);
    return font;
}

QWidget* FindWidget(QWidget& window, std::string_view name)
{
    auto* widget = window.findChild<QWidget*>(Text(name));
    if (!widget)
        throw std::logic_error("the form has no control " + std::string(name));
    return widget;
}

QRect Bounds(const FormRect& bounds)
{
    return {bounds.left, bounds.top, bounds.width, bounds.height};
}

// A label sizes itself to its caption; a right-justified one keeps its
// right edge where the form puts it.
QLabel* MakeLabel(const ComponentDescription& component, QWidget* parent)
{
    auto* label = new QLabel(Text(component.text), parent);
    label->move(component.bounds.left, component.bounds.top);
    label->adjustSize();
    if (component.alignment == TextAlignment::Right) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->move(component.bounds.left + component.bounds.width - label->width(), component.bounds.top);
    }
    return label;
}

QPlainTextEdit* MakeMemo(const ComponentDescription& component, QWidget* parent)
{
    auto* memo = new QPlainTextEdit(Text(component.text), parent);
    memo->setGeometry(Bounds(component.bounds));
    memo->setVerticalScrollBarPolicy(component.verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control rather than typing a tab.
    memo->setTabChangesFocus(true);
    return memo;
}

QGroupBox* MakeGroupBox(const ComponentDescription& component, QWidget* parent)
{
    auto* group = new QGroupBox(Text(component.text), parent);
    group->setGeometry(Bounds(component.bounds));
    // The caption sits on the frame's top line, as the form places its
    // controls; a caption above the frame would cut through the edit box.
    group->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0px 2px; }"));
    return group;
}

template <class Control>
Control* MakePlaced(const ComponentDescription& component, QWidget* parent)
{
    auto* control = new Control(Text(component.text), parent);
    control->setGeometry(Bounds(component.bounds));
    return control;
}

// Enter presses a focused button, as Space does; in a window that is no
// dialog that makes no button the default one.
QPushButton* MakeButton(const ComponentDescription& component, QWidget* parent)
{
    auto* button = MakePlaced<QPushButton>(component, parent);
    button->setAutoDefault(true);
    return button;
}

QWidget* MakeControl(const ComponentDescription& component, QWidget* parent)
{
    switch (component.kind) {
    case ComponentKind::Label:
        return MakeLabel(component, parent);
    case ComponentKind::Edit:
        return MakePlaced<QLineEdit>(component, parent);
    case ComponentKind::Memo:
        return MakeMemo(component, parent);
    case ComponentKind::GroupBox:
        return MakeGroupBox(component, parent);
    case ComponentKind::Button:
    case ComponentKind::BitButton:
        return MakeButton(component, parent);
    case ComponentKind::Timer:
        break;
    }
    throw std::logic_error("not a control: " + std::string(component.name));
}

void BuildComponent(QWidget& window, const ComponentDescription& component)
{
    if (component.kind == ComponentKind::Timer) {
        auto* timer = new QTimer(&window);
        timer->setObjectName(Text(component.name));
        timer->setInterval(component.intervalMs);
        if (component.enabled)
            timer->start();
        return;
    }

    QWidget* const parent = component.parent.empty() ? &window : FindWidget(window, component.parent);
    QWidget* const control = MakeControl(component, parent);
    control->setObjectName(Text(component.name));
    if (component.ownFont)
        control->setFont(FontOf(*component.ownFont));
    else if (parent != &window)
        // Below a group box's style sheet the window's font no longer
        // passes down by itself.
        control->setFont(window.font());
    if (!component.enabled)
        control->setEnabled(false);
    if (!component.visible)
        control->setVisible(false);
    if (!component.accessibleName.empty())
        control->setAccessibleName(Text(component.accessibleName));
}

// A label names its control once both are built, whichever comes first.
void SetBuddies(QWidget& window, const FormDescription& form)
{
    for (const ComponentDescription& component : form.components)
        if (!component.labelFor.empty()) {
            auto* label = qobject_cast<QLabel*>(FindWidget(window, component.name));
            if (!label)
                throw std::logic_error("only a label names a control: " + std::string(component.name));
            label->setBuddy(FindWidget(window, component.labelFor));
        }
}

// Centred on the screen, but never with the title bar above the top of the
// screen or the window's left edge off its left, where a window larger than
// the screen (a high scale factor on a small one) would go.
QPoint PlaceOnScreen(const QSize& window, const QRect& available)
{
    const QPoint centred = available.center() - QRect(QPoint(), window).center();
    return {std::max(centred.x(), available.left()), std::max(centred.y(), available.top())};
}

}  // namespace

void BuildForm(QWidget& window, const FormDescription& form)
{
    const WindowDescription& frame = form.window;
    window.setWindowTitle(Text(frame.caption));
    // A fixed frame with the system menu and close, and the title bar's
    // other buttons as the form has them.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (frame.minimizeButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (frame.maximizeButton)
        flags |= Qt::WindowMaximizeButtonHint;
    window.setWindowFlags(flags);
    window.setFixedSize(frame.clientWidth, frame.clientHeight);
    window.setBackgroundRole(QPalette::Button);
    window.setAutoFillBackground(true);
    window.setFont(FontOf(frame.font));

    // The client area never changes size, so the controls held to the left
    // and bottom edges never move.
    for (const ComponentDescription& component : form.components)
        BuildComponent(window, component);
    SetBuddies(window, form);

    if (frame.desktopCenter)
        if (const QScreen* desktop = QGuiApplication::primaryScreen())
            window.move(PlaceOnScreen(window.size(), desktop->availableGeometry()));
}

void SetFocusOrder(QWidget& window, const FormDescription& form)
{
    QWidget* previous = nullptr;
    for (const std::string_view name : FocusOrder(form)) {
        QWidget* const next = FindWidget(window, name);
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
}
