/*
 * Presents a LogPane to assistive technology as an editable text. Qt asks the installed factory
 * for an interface and reaches its text and editing sides through interface_cast. The adapter
 * keeps no text or caret of its own: it reads and changes the pane directly, with units() turning
 * byte places into UTF-16 offsets and place() turning them back.
 */
#include "ui/qt/LogPaneAccessible.h"

#include <QAccessibleWidget>
#include <QScrollBar>

#include "ui/qt/LogPane.h"

namespace {

// The pane as an editable text. Offsets count UTF-16 units, a line break
// one, as a screen reader expects of any text box.
class LogPaneAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit LogPaneAccessible(LogPane* pane)
        : QAccessibleWidget(pane, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Each cast moves the pointer to its own base subobject. The result travels as void*, so a
        // plain this would make Qt call through the wrong vtable.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return pane()->toPlainText();
        return QAccessibleWidget::text(kind);
    }

    // QAccessibleTextInterface

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // Only index 0 can hold a selection; another index, or a bare caret, reports 0 to 0.
        if (index == 0 && pane()->anchor() != pane()->position()) {
            *start = units(pane()->selectionStart());
            *end = units(pane()->selectionEnd());
        }
    }

    int selectionCount() const override { return pane()->anchor() != pane()->position() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Collapses the selection onto the caret; the text stays.
    void removeSelection(int) override { pane()->setSelection(pane()->position(), pane()->position()); }
    void setSelection(int, int start, int end) override { pane()->setSelection(place(start), place(end)); }
    int cursorPosition() const override { return units(pane()->position()); }
    void setCursorPosition(int position) override { pane()->setSelection(place(position), place(position)); }

    QString text(int start, int end) const override
    {
        return QString::fromStdString(pane()->text().slice(place(start), place(end)));
    }

    int characterCount() const override { return units(pane()->text().size()); }

    QRect characterRect(int offset) const override
    {
        const qsizetype at = place(offset);
        const QRect left = pane()->rectAt(at);
        const QRect right = pane()->rectAt(place(offset + 1));
        // The width is the gap to the next offset: x 40 and 48 on one row give 8. Where the next
        // offset lies on another row or not further right, as at a wrap, the width is 1.
        const int width = right.top() == left.top() && right.x() > left.x() ? right.x() - left.x() : 1;
        return QRect(pane()->viewport()->mapToGlobal(left.topLeft()), QSize(width, left.height()));
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        return units(pane()->placeAt(pane()->viewport()->mapFromGlobal(point)));
    }

    void scrollToSubstring(int start, int) override
    {
        // The scroll bar counts lines, and setValue clamps to its range, so a line near the end
        // may show below the top.
        pane()->verticalScrollBar()->setValue(static_cast<int>(pane()->text().lineAt(place(start))));
    }

    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }

    // QAccessibleEditableTextInterface

    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }

    void replaceText(int start, int end, const QString& text) override
    {
        // The selection must come first, because insertText replaces whatever is selected. Equal
        // offsets make this a pure insertion, and empty text a deletion.
        pane()->setSelection(place(start), place(end));
        pane()->insertText(text);
    }

private:
    LogPane* pane() const { return static_cast<LogPane*>(widget()); }
    int units(qsizetype place) const { return static_cast<int>(pane()->text().unitsBefore(place)); }
    qsizetype place(int units) const { return pane()->text().placeAfterUnits(units); }
};

QAccessibleInterface* LogPaneInterface(const QString& className, QObject* object)
{
    // Qt tries the class names up the inheritance chain, so a subclass matches here too. Null
    // leaves the object to other factories.
    if (className == QLatin1String("LogPane") && object && object->isWidgetType())
        return new LogPaneAccessible(static_cast<LogPane*>(object));
    return nullptr;
}

}  // namespace

void InstallLogPaneAccessibility()
{
    // The static's initializer runs once, so repeated calls are harmless.
    static const bool installed = [] {
        QAccessible::installFactory(LogPaneInterface);
        return true;
    }();
    (void)installed;
}
