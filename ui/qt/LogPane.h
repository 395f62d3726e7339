#pragma once

#include <span>
#include <string>
#include <string_view>

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QList>
#include <QPoint>
#include <QString>
#include <QTextBoundaryFinder>

#include "ui/qt/LogText.h"

class QMenu;
class QTextLayout;

// The window's log: an editable memo that keeps its text in UTF-8 (LogText)
// and lays out only the lines it shows, so that a log of a hundred thousand
// lines costs little more than its text and an append costs the same however
// long the log is. Lines wrap at the pane's width; the view scrolls by
// lines. It edits as a plain text box does (mouse, keyboard, clipboard,
// input method, screen reader), without undo: the log is a record of what
// happened. A place in the text is a byte offset of LogText.
class LogPane : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit LogPane(const QString& text = {}, QWidget* parent = nullptr);
    ~LogPane() override;

    const LogText& text() const { return text_; }
    QString toPlainText() const;
    void setPlainText(const QString& text);
    void clear();

    // The first line of an empty log stands alone; every other follows one
    // line break, after whatever the user typed. The caret and selection
    // stay; a view that showed the end goes on showing it, from the next
    // turn of the window's event loop (or its next paint or input) on.
    void appendLines(std::span<const std::string> lines);

    qsizetype anchor() const { return anchor_; }
    qsizetype position() const { return position_; }
    qsizetype selectionStart() const { return std::min(anchor_, position_); }
    qsizetype selectionEnd() const { return std::max(anchor_, position_); }
    void setSelection(qsizetype anchor, qsizetype position);
    void selectAll();
    QString selectedText() const;
    // Typed or pasted text in place of the selection.
    void insertText(const QString& text);

    // The caret's place on screen and the place under a point, in the
    // viewport's coordinates.
    QRect cursorRect() const;
    QRect rectAt(qsizetype place) const;
    qsizetype placeAt(QPoint point) const;
    // The first line shown.
    qsizetype topLine() const;

    bool tabChangesFocus() const { return tabChangesFocus_; }
    void setTabChangesFocus(bool changes) { tabChangesFocus_ = changes; }

    QMenu* createStandardContextMenu();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public slots:
    void copy();
    void cut();
    void paste();

signals:
    void selectionChanged();
    void cursorPositionChanged();
    void textChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    // What a drag of the mouse selects by: as many letters, words or lines
    // as it passes.
    enum class Unit { Letter, Word, Line };

    // One line laid out at the pane's width, its rows from y = 0.
    void layOut(QTextLayout& layout, qsizetype line) const;
    // The line's height on screen, with the margin above the first line and
    // below the last.
    qreal lineHeight(qsizetype line) const;
    qreal topMargin(qsizetype line) const;
    // Where a line starts in the viewport, or a value past the foot.
    qreal lineTop(qsizetype line) const;
    void updateScrollRange();
    void ensureCaretVisible();
    void scrollToEnd();
    // The scroll range and, for a view that showed the end, the view, after
    // the appends since the last time.
    void settleView();

    // The text between two places gives way to other text; the caret goes
    // after it.
    void replaceRange(qsizetype from, qsizetype to, const QString& text);
    void moveCaret(qsizetype place, bool keepAnchor);
    void caretMoved(qsizetype oldAnchor, qsizetype oldPosition, bool reveal = true);
    // Where a key would take the caret, or -1 for a key that moves nothing.
    qsizetype placeForKey(const QKeyEvent& event, bool& keepAnchor);
    qsizetype rowNeighbour(qsizetype place, int rows) const;
    // The place a finder of letters or words reaches from another place,
    // within that place's line.
    qsizetype moveInLine(qsizetype place, QTextBoundaryFinder::BoundaryType type,
                         void (*move)(QTextBoundaryFinder&)) const;
    qsizetype wordStart(qsizetype place) const;
    qsizetype wordEnd(qsizetype place) const;
    qsizetype nextLetter(qsizetype place, int step) const;
    qsizetype rowEdge(qsizetype place, bool end) const;
    void selectByUnit(qsizetype place);
    void setPrimarySelection();

    void restartBlink();

    LogText text_;
    qsizetype anchor_ = 0;
    qsizetype position_ = 0;
    // The x the caret keeps while it goes up and down.
    qreal wantedX_ = -1;
    bool tabChangesFocus_ = false;
    // Appends since the view last settled, and whether it showed the end
    // before them.
    bool viewStale_ = false;
    bool followEnd_ = false;
    bool settlePosted_ = false;
    bool caretShown_ = false;
    QBasicTimer blink_;
    // Scrolls on while a drag holds the mouse past the top or the foot.
    QBasicTimer autoScroll_;
    QPoint dragPoint_;
    // Where dragged text would go, shown as a caret; -1 with no drag over.
    qsizetype dropPlace_ = -1;
    Unit unit_ = Unit::Letter;
    qsizetype unitAnchorStart_ = 0;
    qsizetype unitAnchorEnd_ = 0;
    bool dragging_ = false;
    QElapsedTimer sinceDoubleClick_;
    QPoint doubleClickPoint_;
    QString preedit_;
    int preeditCursor_ = 0;
    QList<QInputMethodEvent::Attribute> preeditAttributes_;
};
