#include "ui/qt/FormBuilder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/qt/LogPane.h"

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

LogPane* MakeMemo(const ComponentDescription& component, QWidget* parent)
{
    auto* memo = new LogPane(Text(component.text), parent);
    memo->setGeometry(Bounds(component.bounds));
    memo->setVerticalScrollBarPolicy(component.verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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

// `surface` holds the form's top-level controls: the window itself, or the
// page that scrolls in it.
void BuildComponent(QWidget& window, QWidget& surface, const ComponentDescription& component)
{
    if (component.kind == ComponentKind::Timer) {
        auto* timer = new QTimer(&window);
        timer->setObjectName(Text(component.name));
        timer->setInterval(component.intervalMs);
        if (component.enabled)
            timer->start();
        return;
    }

    QWidget* const parent = component.parent.empty() ? &surface : FindWidget(window, component.parent);
    QWidget* const control = MakeControl(component, parent);
    control->setObjectName(Text(component.name));
    if (component.ownFont)
        control->setFont(FontOf(*component.ownFont));
    else if (parent != &surface)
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

// The page of a form larger than the room the screen leaves it: the window
// shows as much of it as fits and scrolls to the rest, every control in its
// place on the page. The window may be made larger, up to the whole form.
QWidget& ScrollingPage(QWidget& window, const QSize& form, const QSize& room)
{
    auto* scroll = new QScrollArea(&window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setBackgroundRole(QPalette::Button);
    auto* page = new QWidget;
    page->setFixedSize(form);
    page->setBackgroundRole(QPalette::Button);
    page->setAutoFillBackground(true);
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    const int scrollBar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    window.setMaximumSize(form + QSize(scrollBar, scrollBar));
    window.resize(form.boundedTo(room));
    return *page;
}

// Places the window on the screen it comes up on, once, as it first shows:
// by then its size and its screen are settled.
class FirstShowPlacement : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            if (const QScreen* screen = window->screen()) {
                // A window that may shrink gives up what its frame, where
                // known by now, takes beyond the screen.
                const QRect available = screen->availableGeometry();
                const QSize over = (window->frameGeometry().size() - available.size()).expandedTo(QSize(0, 0));
                if (over.width() > 0 || over.height() > 0)
                    window->resize(window->size() - over);
                window->move(PlaceOnScreen(window->frameGeometry().size(), available));
            }
            deleteLater();
            window->removeEventFilter(this);
        }
        return false;
    }
};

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
    window.setBackgroundRole(QPalette::Button);
    window.setAutoFillBackground(true);
    window.setFont(FontOf(frame.font));

    // The client area never changes size, so the controls held to the left
    // and bottom edges never move. A form larger than the screen (a high
    // scale factor on a small screen) scrolls in a window that fits, the
    // title bar's height left for the frame.
    const QSize formSize(frame.clientWidth, frame.clientHeight);
    QSize room = formSize;
    if (const QScreen* desktop = QGuiApplication::primaryScreen())
        room = desktop->availableGeometry().size() - QSize(0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    QWidget* surface = &window;
    if (formSize.boundedTo(room) == formSize)
        window.setFixedSize(formSize);
    else
        surface = &ScrollingPage(window, formSize, room);
    for (const ComponentDescription& component : form.components)
        BuildComponent(window, *surface, component);
    SetBuddies(window, form);

    if (frame.desktopCenter)
        window.installEventFilter(new FirstShowPlacement(&window));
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
