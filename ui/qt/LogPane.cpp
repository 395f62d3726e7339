/*
 * Shows a log as an editable text box, laying out single lines with QTextLayout when they are
 * needed and keeping no layout afterwards. The text is UTF-8, and the caret, the anchor and other
 * places are byte offsets, turned into UTF-16 units wherever Qt counts. The scroll bar's value is
 * the index of the top line, so heights are summed from there. Keys, mouse, drops, menu and input
 * methods edit through replaceRange. Lines from appendLines leave the caret alone and the view
 * stale, and settleView brings the scroll range up to date before painting or input uses it.
 */
#include "ui/qt/LogPane.h"

#include <algorithm>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include "ui/qt/LogPaneAccessible.h"

namespace {

// The room between the frame and the text, as a plain text box leaves it.
constexpr qreal Margin = 4;

// A QTextLayout counts this string in UTF-16 units while the log counts bytes, so an offset
// crosses over through Utf16Units one way and Utf8BytesOfUnits the other.
QString LineString(std::string_view line)
{
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

// The text with every line break a plain text box knows as one ("\r\n",
// "\r", "\n", the paragraph separator and the frame marks) written "\n": a
// name may hold any of them, and a log line split at them as it always was.
std::string WithLogBreaks(std::string_view text)
{
    // The pair has to stand before the lone "\r": the first match wins, and "a\r\nb" would
    // otherwise come out as "a\n\nb", with an empty line too many.
    static constexpr std::string_view Breaks[] = {"\r\n", "\r", "\n", "\u2029", "\ufdd0", "\ufdd1"};
    std::string lines;
    lines.reserve(text.size());
    // Going byte by byte cannot cut a character in two: in UTF-8 the first byte of a mark does not
    // occur inside another character, so a match begins at a character.
    for (std::size_t at = 0; at < text.size();) {
        const auto found = std::find_if(std::begin(Breaks), std::end(Breaks),
                                        [&](std::string_view mark) { return text.substr(at).starts_with(mark); });
        if (found != std::end(Breaks)) {
            lines += '\n';
            at += found->size();
        } else {
            lines += text[at++];
        }
    }
    return lines;
}

// Text from Qt passes through here before it is stored, so that a line break in the log is the
// single byte "\n" the caret moves count on. The result can be shorter than the text's own UTF-8,
// so lengths are taken from it.
std::string Utf8(const QString& text)
{
    return WithLogBreaks(text.toStdString());
}

// The first line of an empty log stands alone; every other follows one
// line break.
void AppendLine(LogText& text, std::string_view line)
{
    if (text.isEmpty())
        text.replace(0, 0, line);
    else
        text.appendLine(line);
}

// The keys that move the caret, each with the one that also selects.
struct MoveKey {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
};
// placeForKey takes the first pair that matches and switches on its move key for both columns. A
// pair added here needs a case there too, because the default case goes to the end of the log.
constexpr MoveKey MoveKeys[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
    {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock},
    {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
};

// The keys the pane acts on itself, which no shortcut of the window may
// take from it.
constexpr QKeySequence::StandardKey EditKeys[] = {
    QKeySequence::Copy,
    QKeySequence::Cut,
    QKeySequence::Paste,
    QKeySequence::SelectAll,
    QKeySequence::Delete,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::InsertParagraphSeparator,
    QKeySequence::InsertLineSeparator,
};

// Tells whether the key puts text into the log. Both the shortcut check in event and the last
// branch of keyPressEvent ask this, so a key claimed from the window as typing is also typed.
bool IsTyped(const QKeyEvent& event, bool tabTypes)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    // Ctrl with a letter is a command; AltGr (Ctrl and Alt) types.
    const Qt::KeyboardModifiers held = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (held == Qt::ControlModifier)
        return false;
    // A character outside the basic plane arrives as two surrogates, and the first of them alone
    // does not count as printable, hence the separate test. Control characters such as Escape fail
    // both.
    const QChar first = text.front();
    return first.isPrint() || first.isSurrogate() || (tabTypes && first == QLatin1Char('\t'));
}

}  // namespace

LogPane::LogPane(const QString& text, QWidget* parent)
    : QAbstractScrollArea(parent)
{
    InstallLogPaneAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt sends the widget no input method events, and dead keys and
    // composed scripts would not reach inputMethodEvent.
    setAttribute(Qt::WA_InputMethodEnabled);
    // Lets Qt join fast typing into one key event with several characters; keyPressEvent inserts
    // the event's whole text, so none are lost.
    setAttribute(Qt::WA_KeyCompression);
    setInputMethodHints(Qt::ImhMultiLine);
    // paintEvent draws only text and carets, so the viewport has to fill its own background before
    // each paint.
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAcceptDrops(true);
    // One step is one line of the log, since the bar counts lines and not pixels.
    verticalScrollBar()->setSingleStep(1);
    setPlainText(text);
}

LogPane::~LogPane() = default;

// Decodes the whole log into a new string, so the cost in time and memory grows with the log.
QString LogPane::toPlainText() const
{
    return QString::fromStdString(text_.slice(0, text_.size()));
}

void LogPane::setPlainText(const QString& text)
{
    // A settleView still queued from appendLines then finds nothing to do. Otherwise it could
    // scroll the new text to its end, where a freshly set text is to show its top.
    viewStale_ = false;
    text_.clear();
    anchor_ = position_ = 0;
    if (!text.isEmpty())
        text_.replace(0, 0, Utf8(text));
    verticalScrollBar()->setValue(0);
    updateScrollRange();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&changed);
    }
    // The signals come last, when text, caret and scroll range agree, so a slot may read the pane
    // or change it again.
    emit textChanged();
    emit cursorPositionChanged();
}

void LogPane::clear()
{
    setPlainText({});
}

// Adds lines at the end, whatever the caret or selection is doing. Both are offsets into the text
// before the new lines, so they stay valid and no caret signal is sent.
void LogPane::appendLines(std::span<const std::string> lines)
{
    if (lines.empty())
        return;
    QScrollBar* const view = verticalScrollBar();
    // The view follows the log only if it stood at its end before these lines. While the view is
    // stale the bar still has its old range, so the answer from the first append stands until
    // settleView has used it.
    followEnd_ = viewStale_ ? followEnd_ : view->value() == view->maximum();
    // The old end of the text is where the new part begins, for the accessibility event below.
    const qsizetype before = text_.size();
    for (const std::string& line : lines) {
        // A quick test that spares most lines the slower scan: E2 and EF are the first bytes of
        // the paragraph separator and of the frame marks. Other characters begin with them too,
        // such as the euro sign; such a line takes the long way and comes out whole.
        if (line.find_first_of("\r\n\xE2\xEF") == std::string::npos) {
            AppendLine(text_, line);
            continue;
        }
        // A line that holds line breaks is the lines between them, the
        // first after the append rule, each other after a break.
        const std::string broken = WithLogBreaks(line);
        const std::string_view parts(broken);
        // With "a\nb\n" start is 1 and "a" is appended. The loop then finds the break at 3 and
        // appends "b", then finds no further break and appends the empty rest, so a break at the
        // end leaves an empty last line.
        std::size_t start = parts.find('\n');
        AppendLine(text_, parts.substr(0, start));
        while (start != std::string_view::npos) {
            const std::size_t end = parts.find('\n', start + 1);
            text_.appendLine(parts.substr(start + 1, end == std::string_view::npos ? end : end - start - 1));
            start = end;
        }
    }
    // The view settles once the window's thread is free: a run appends
    // slice after slice, and laying out the last page after each would cost
    // more than the lines themselves.
    viewStale_ = true;
    // One queued call is enough for however many appends come before it runs; the flag is cleared
    // there, so that a later append can post the next.
    if (!settlePosted_) {
        settlePosted_ = true;
        // The pane is the context object of the call, so Qt drops the call if the pane is
        // destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                settlePosted_ = false;
                settleView();
            },
            Qt::QueuedConnection);
    }
    viewport()->update();
    if (QAccessible::isActive()) {
        // Accessibility counts in UTF-16 units, so the byte offset is converted. It can be
        // converted after the append because nothing before it has changed.
        QAccessibleTextInsertEvent inserted(this, static_cast<int>(text_.unitsBefore(before)),
                                            QString::fromStdString(text_.slice(before, text_.size())));
        QAccessible::updateAccessibility(&inserted);
    }
    emit textChanged();
}

// Takes byte offsets in either order: the anchor may lie after the caret, as when selecting
// backwards. Values outside the text are brought to its nearest end.
void LogPane::setSelection(qsizetype anchor, qsizetype position)
{
    const qsizetype oldAnchor = anchor_;
    const qsizetype oldPosition = position_;
    anchor_ = std::clamp<qsizetype>(anchor, 0, text_.size());
    position_ = std::clamp<qsizetype>(position, 0, text_.size());
    // A negative value means that no column is kept, so the next move up or down starts from the
    // caret's own column.
    wantedX_ = -1;
    caretMoved(oldAnchor, oldPosition);
}

// As in a plain text box, selecting everything leaves the view where it is.
void LogPane::selectAll()
{
    const qsizetype oldAnchor = anchor_;
    const qsizetype oldPosition = position_;
    anchor_ = 0;
    position_ = text_.size();
    wantedX_ = -1;
    caretMoved(oldAnchor, oldPosition, false);
}

QString LogPane::selectedText() const
{
    return QString::fromStdString(text_.slice(selectionStart(), selectionEnd()));
}

// Takes the place of the selection; with nothing selected the range is empty and the text goes in
// at the caret.
void LogPane::insertText(const QString& text)
{
    replaceRange(selectionStart(), selectionEnd(), text);
}

// Replaces the bytes from `from` up to `to` and puts the caret after the new text with nothing
// selected. The caller has to pass from <= to, both inside the text and on character boundaries.
void LogPane::replaceRange(qsizetype from, qsizetype to, const QString& text)
{
    const std::string bytes = Utf8(text);
    // Delete at the very end of the log arrives here with nothing to remove or insert, and must
    // not announce a change.
    if (from == to && bytes.empty())
        return;
    // Both have to be read before the text changes, since the removed part is gone afterwards.
    // They cost a walk through the text, so they are made only when accessibility is in use.
    const qsizetype units = QAccessible::isActive() ? text_.unitsBefore(from) : 0;
    const QString removed = QAccessible::isActive() ? QString::fromStdString(text_.slice(from, to)) : QString();
    text_.replace(from, to, bytes);
    // The length is that of the converted bytes: a pasted "a\r\nb" moves the caret by 3, not 4.
    anchor_ = position_ = from + static_cast<qsizetype>(bytes.size());
    wantedX_ = -1;
    // The range has to be right before the caret is brought into view, because the scroll bar cuts
    // a value down to its present maximum.
    updateScrollRange();
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
    if (QAccessible::isActive()) {
        // The removal is announced before the insertion, both at the same offset, so that a screen
        // reader can replay them in the order in which the text changed.
        if (!removed.isEmpty()) {
            QAccessibleTextRemoveEvent gone(this, static_cast<int>(units), removed);
            QAccessible::updateAccessibility(&gone);
        }
        if (!bytes.empty()) {
            QAccessibleTextInsertEvent added(this, static_cast<int>(units), QString::fromStdString(bytes));
            QAccessible::updateAccessibility(&added);
        }
    }
    emit textChanged();
    emit selectionChanged();
    emit cursorPositionChanged();
}

// With keepAnchor the selection stretches from the old anchor to the new place; without it the
// anchor comes along and the selection ends. The kept column is left as it is, and keyPressEvent
// sets it after the move.
void LogPane::moveCaret(qsizetype place, bool keepAnchor)
{
    const qsizetype oldAnchor = anchor_;
    const qsizetype oldPosition = position_;
    position_ = std::clamp<qsizetype>(place, 0, text_.size());
    if (!keepAnchor)
        anchor_ = position_;
    caretMoved(oldAnchor, oldPosition);
}

// The common end of caret and selection changes: the caller has already set the new places and
// passes the old ones for comparison. With reveal false the view does not scroll.
void LogPane::caretMoved(qsizetype oldAnchor, qsizetype oldPosition, bool reveal)
{
    // A move that changes nothing sends no signal and does not scroll, so a caller that wants the
    // caret in view all the same has to ask for it, as keyPressEvent does.
    if (anchor_ == oldAnchor && position_ == oldPosition)
        return;
    if (reveal)
        ensureCaretVisible();
    restartBlink();
    viewport()->update();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    if (QAccessible::isActive()) {
        if (anchor_ != oldAnchor || (anchor_ != position_) || (oldAnchor != oldPosition)) {
            QAccessibleTextSelectionEvent selected(this, static_cast<int>(text_.unitsBefore(selectionStart())),
                                                   static_cast<int>(text_.unitsBefore(selectionEnd())));
            // The two ends above are in text order, so the caret's own place has to be given as
            // well to tell at which end it stands.
            selected.setCursorPosition(static_cast<int>(text_.unitsBefore(position_)));
            QAccessible::updateAccessibility(&selected);
        } else {
            QAccessibleTextCursorEvent moved(this, static_cast<int>(text_.unitsBefore(position_)));
            QAccessible::updateAccessibility(&moved);
        }
    }
    if (anchor_ != oldAnchor || anchor_ != position_ || oldAnchor != oldPosition)
        emit selectionChanged();
    if (position_ != oldPosition)
        emit cursorPositionChanged();
}

// --- Layout ---

void LogPane::layOut(QTextLayout& layout, qsizetype line) const
{
    layout.setText(LineString(text_.line(line)));
    layout.setFont(font());
    QTextOption option;
    // Breaks between words where it can, and inside a word that is wider than the row, so no text
    // runs out of view to the right.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(80);
    layout.setTextOption(option);
    // Keeps the shaped text after endLayout, since callers go on to draw from the layout or to ask
    // it for rows and cursor places.
    layout.setCacheEnabled(true);
    // Text still being composed exists only in the layout of the caret's line, not in text_.
    // Offsets behind the caret in this layout are therefore shifted by its length.
    if (!preedit_.isEmpty() && line == text_.lineAt(position_)) {
        const auto at = static_cast<int>(
            Utf16Units(text_.line(line).substr(0, static_cast<std::size_t>(position_ - text_.lineStart(line)))));
        layout.setPreeditArea(at, preedit_);
        QList<QTextLayout::FormatRange> formats;
        for (const QInputMethodEvent::Attribute& attribute : preeditAttributes_) {
            // Other attributes, such as the cursor, say nothing about looks. The start of a format
            // counts from the beginning of the composed text, so the caret's offset is added to
            // it.
            if (attribute.type != QInputMethodEvent::TextFormat)
                continue;
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid())
                formats.append({at + attribute.start, attribute.length, format});
        }
        layout.setFormats(formats);
    }
    // A viewport 300 wide leaves 292 for the text. One only 6 wide would leave -2, so the width
    // never falls below 1.
    const qreal width = std::max<qreal>(viewport()->width() - 2 * Margin, 1);
    qreal height = 0;
    layout.beginLayout();
    // Rows are stacked from 0, relative to the line's own top; callers add the margins and the
    // line's place in the view. An empty line still gets one row and so takes up height.
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(width);
        row.setPosition(QPointF(0, height));
        height += row.height();
    }
    layout.endLayout();
}

// The room above the text belongs to the log's first line and scrolls away with it.
qreal LogPane::topMargin(qsizetype line) const
{
    return line == 0 ? Margin : 0;
}

// Lays the line out to measure it, so each call costs a full layout. A log of one line with a row
// of 16 has both margins and is 4 + 16 + 4 = 24 high.
qreal LogPane::lineHeight(qsizetype line) const
{
    QTextLayout layout;
    layOut(layout, line);
    return layout.boundingRect().height() + topMargin(line) + (line + 1 == text_.lineCount() ? Margin : 0);
}

// Between a change of the text and the next updateScrollRange the bar may still point past the
// last line: at 40 with only 10 lines left, this gives 9.
qsizetype LogPane::topLine() const
{
    return std::min<qsizetype>(verticalScrollBar()->value(), text_.lineCount() - 1);
}

// The line's top in viewport coordinates: 0 for the top line, negative above it. The result is
// exact only near the view; further off it tells no more than the direction.
qreal LogPane::lineTop(qsizetype line) const
{
    // Lines far off screen are placed no further than needed to say so.
    const qreal far = 2.0 * viewport()->height() + 1;
    qreal y = 0;
    // At most one of the two loops runs. Each step lays out a line, so stopping at the limit (601
    // for a viewport 300 high) keeps a caret far away in a long log from costing a layout of
    // everything between.
    for (qsizetype shown = topLine(); shown > line && y > -far;)
        y -= lineHeight(--shown);
    for (qsizetype shown = topLine(); shown < line && y < far; ++shown)
        y += lineHeight(shown);
    return y;
}

// As a plain text box counts: the lines that fit whole above the foot,
// counted from the end, are the last page; the view scrolls until its top
// line starts that page.
void LogPane::updateScrollRange()
{
    // With a viewport 205 high, 200 are left. If rows are 20 high, the last line takes 24 with its
    // margin and eight more bring it to 184; a ninth would make 204. So 9 lines fit, and a log of
    // 100 lines gets a maximum of 91.
    const qreal visible = viewport()->height() - Margin - 1;
    qreal used = 0;
    qsizetype fit = 0;
    for (qsizetype line = text_.lineCount() - 1; line >= 0; --line) {
        used += lineHeight(line) - topMargin(line);
        if (used > visible)
            break;
        ++fit;
    }
    // A last line taller than the view fits not at all. Counting it as one keeps the maximum on an
    // existing line and the page step above zero.
    fit = std::max<qsizetype>(fit, 1);
    QScrollBar* const view = verticalScrollBar();
    view->setRange(0, static_cast<int>(text_.lineCount() - fit));
    view->setPageStep(static_cast<int>(fit));
}

// Called from the queued call and ahead of painting, keys, mouse presses, the wheel and resizing,
// whichever comes first; with nothing pending it returns at once.
void LogPane::settleView()
{
    if (!viewStale_)
        return;
    viewStale_ = false;
    updateScrollRange();
    // A reader who had scrolled up when the lines came stays where they are. The range is set
    // first, since the end is its maximum.
    if (followEnd_)
        scrollToEnd();
}

void LogPane::scrollToEnd()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogPane::ensureCaretVisible()
{
    settleView();
    const qsizetype line = text_.lineAt(position_);
    QScrollBar* const view = verticalScrollBar();
    // For a line above the view its index is already the new value of the bar, and no layout is
    // needed.
    if (line < topLine()) {
        view->setValue(static_cast<int>(line));
        return;
    }
    const QRect caret = cursorRect();
    if (caret.bottom() < viewport()->height())
        return;
    // The caret's row at the foot: the top line is the first from which
    // everything down to that row fits.
    qreal below = caret.bottom() + 1 - lineTop(line);
    qsizetype top = line;
    while (top > 0 && below + lineHeight(top - 1) <= viewport()->height())
        below += lineHeight(--top);
    view->setValue(static_cast<int>(top));
}

void LogPane::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    settleView();
    QScrollBar* const view = verticalScrollBar();
    // Read after pending lines are settled but before the new range: a new width wraps lines
    // differently and a new height changes how many fit, so afterwards the comparison would no
    // longer tell.
    const bool showedEnd = view->value() == view->maximum();
    updateScrollRange();
    if (showedEnd)
        scrollToEnd();
}

void LogPane::wheelEvent(QWheelEvent* event)
{
    // Settling first gives the wheel the true range to move in, and keeps a pending jump to the
    // end from undoing the scroll afterwards.
    settleView();
    QAbstractScrollArea::wheelEvent(event);
}

// The distances Qt passes count lines, which differ in height, so the picture cannot simply be
// shifted and is painted anew.
void LogPane::scrollContentsBy(int, int)
{
    viewport()->update();
    // The caret has moved on the screen though not in the text, and an input method's window has
    // to follow it.
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
}

void LogPane::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Another font changes the height of the rows, and with it how many lines make the last
        // page; the other changes only affect the colours chosen in paintEvent.
        updateScrollRange();
        viewport()->update();
    } else if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange ||
               event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

// --- Painting ---

void LogPane::paintEvent(QPaintEvent*)
{
    // This can run before the queued call, and the top line has to be final before the first line
    // is drawn.
    settleView();
    QPainter painter(viewport());
    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    const QPalette colours = palette();
    painter.setPen(colours.color(group, QPalette::Text));
    QTextCharFormat selected;
    selected.setBackground(colours.brush(group, QPalette::Highlight));
    selected.setForeground(colours.brush(group, QPalette::HighlightedText));

    const qsizetype caretLine = text_.lineAt(position_);
    // While text is being composed the caret stays visible regardless of the blink.
    const bool caretDrawn = hasFocus() && (caretShown_ || !preedit_.isEmpty());
    qreal y = 0;
    for (qsizetype line = topLine(); line < text_.lineCount() && y < viewport()->height(); ++line) {
        QTextLayout layout;
        layOut(layout, line);
        const std::string_view bytes = text_.line(line);
        const qsizetype start = text_.lineStart(line);
        const qsizetype end = start + static_cast<qsizetype>(bytes.size());
        QList<QTextLayout::FormatRange> selections;
        // The comparison with the line's end includes equality, so that a selection beginning at
        // the break still marks it. For "ab" followed by "cd", the selection from 2 to 3 holds
        // only the break: both offsets come out as 2, and the added unit makes the mark 1 long.
        if (selectionStart() < selectionEnd() && selectionStart() <= end && selectionEnd() > start) {
            const qsizetype from = std::max(selectionStart(), start) - start;
            const qsizetype to = std::min(selectionEnd(), end) - start;
            const auto unitFrom = static_cast<int>(Utf16Units(bytes.substr(0, static_cast<std::size_t>(from))));
            auto unitTo = static_cast<int>(Utf16Units(bytes.substr(0, static_cast<std::size_t>(to))));
            // A selected line break shows as a space at the line's end.
            if (selectionEnd() > end)
                ++unitTo;
            selections.append({unitFrom, unitTo - unitFrom, selected});
        }
        const QPointF origin(Margin, y + topMargin(line));
        layout.draw(&painter, origin, selections);
        // With no drag over the pane dropPlace_ is -1, which lies before any line, so no mark is
        // drawn.
        if (dropPlace_ >= start && dropPlace_ <= end) {
            const auto at = static_cast<int>(Utf16Units(bytes.substr(0, static_cast<std::size_t>(dropPlace_ - start))));
            layout.drawCursor(&painter, origin, at, 1);
        }
        if (caretDrawn && line == caretLine) {
            const auto at = static_cast<int>(Utf16Units(bytes.substr(0, static_cast<std::size_t>(position_ - start))));
            // The layout holds the composed text at the caret, so the caret is drawn as far into
            // it as the input method asked.
            layout.drawCursor(&painter, origin, at + (preedit_.isEmpty() ? 0 : preeditCursor_), 1);
        }
        // The same height that lineTop and placeAt add up, so that drawing, the caret's rectangle
        // and clicks agree on where a line lies.
        y += lineHeight(line);
    }
}

QRect LogPane::cursorRect() const
{
    return rectAt(position_);
}

// The caret's rectangle for a place, in viewport coordinates, one pixel wide and as high as its
// row. Only the caret's own place is moved on by the cursor inside composed text.
QRect LogPane::rectAt(qsizetype place) const
{
    const qsizetype line = text_.lineAt(place);
    QTextLayout layout;
    layOut(layout, line);
    const std::string_view bytes = text_.line(line);
    const auto at =
        static_cast<int>(Utf16Units(bytes.substr(0, static_cast<std::size_t>(place - text_.lineStart(line))))) +
        (place == position_ && !preedit_.isEmpty() ? preeditCursor_ : 0);
    const QTextLine row = layout.lineForTextPosition(at);
    const qreal top = lineTop(line) + topMargin(line);
    if (!row.isValid())
        return QRect(QPoint(int(Margin), int(top)), QSize(1, fontMetrics().height()));
    return QRectF(Margin + row.cursorToX(at), top + row.y(), 1, row.height()).toRect();
}

// The byte offset nearest to a point in the viewport. Points outside give a place too: above the
// view one in the line before the top line, below the last line one in the last row.
qsizetype LogPane::placeAt(QPoint point) const
{
    qsizetype line = topLine();
    qreal y = 0;
    if (point.y() < 0) {
        // Above the view: the line before the first shown, for a drag.
        if (line == 0)
            return 0;
        --line;
    } else {
        while (line + 1 < text_.lineCount() && y + lineHeight(line) <= point.y()) {
            y += lineHeight(line);
            ++line;
        }
    }
    QTextLayout layout;
    layOut(layout, line);
    // Above the view the last row of the line is meant, so the height just inside its foot is
    // taken. Otherwise this is the distance from the top of the line's text, negative within the
    // first line's margin.
    const qreal inLine = point.y() < 0 ? layout.boundingRect().height() - 1 : point.y() - y - topMargin(line);
    QTextLine row = layout.lineAt(0);
    // The last row that begins at or above the height wins: with rows at 0, 20 and 40, a height of
    // 25 gives the second. A negative height matches none and keeps the first row.
    for (int index = 0; index < layout.lineCount(); ++index)
        if (layout.lineAt(index).y() <= inLine)
            row = layout.lineAt(index);
    if (!row.isValid())
        return text_.lineStart(line);
    const int unit = row.xToCursor(point.x() - Margin);
    return text_.lineStart(line) + Utf8BytesOfUnits(text_.line(line), unit);
}

// --- Caret moves ---

qsizetype LogPane::moveInLine(qsizetype place, QTextBoundaryFinder::BoundaryType type,
                              void (*move)(QTextBoundaryFinder&)) const
{
    const qsizetype line = text_.lineAt(place);
    const qsizetype start = text_.lineStart(line);
    const std::string_view bytes = text_.line(line);
    QTextBoundaryFinder finder(type, LineString(bytes));
    finder.setPosition(static_cast<int>(Utf16Units(bytes.substr(0, static_cast<std::size_t>(place - start)))));
    move(finder);
    // The finder answers -1 when there is no boundary in its direction, which becomes the line's
    // start. That suits a backward move only, so nextLetter and wordEnd do not let a forward one
    // begin at the line's end.
    return start + Utf8BytesOfUnits(bytes, std::max<qsizetype>(finder.position(), 0));
}

// One step forward or back by what a reader sees as one letter: an "e" with a combining accent is
// 3 bytes and one step. At either end of the log the place stays as it is.
qsizetype LogPane::nextLetter(qsizetype place, int step) const
{
    const qsizetype line = text_.lineAt(place);
    // Past a line's edge is the line break, one byte.
    if (step > 0 && place == text_.lineEnd(line))
        return std::min(place + 1, text_.size());
    if (step < 0 && place == text_.lineStart(line))
        return std::max<qsizetype>(place - 1, 0);
    if (step > 0)
        return moveInLine(place, QTextBoundaryFinder::Grapheme,
                          [](QTextBoundaryFinder& letters) { letters.toNextBoundary(); });
    return moveInLine(place, QTextBoundaryFinder::Grapheme,
                      [](QTextBoundaryFinder& letters) { letters.toPreviousBoundary(); });
}

// The start of the word around the place. In "foo bar" 5 gives 4, and 4, a start already, stays;
// 3, the space, goes back to 0. The line's end, 7, also stays, so callers that want the word
// before it pass a smaller place.
qsizetype LogPane::wordStart(qsizetype place) const
{
    return moveInLine(place, QTextBoundaryFinder::Word, [](QTextBoundaryFinder& words) {
        if (!words.isAtBoundary() ||
            (words.position() < words.string().size() && !(words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)))
            words.toPreviousBoundary();
    });
}

// The next word boundary in the line: in "foo bar" 0 gives 3, and 3 gives 4, behind the space. It
// does not leave the line; at its end the place stays.
qsizetype LogPane::wordEnd(qsizetype place) const
{
    return moveInLine(place, QTextBoundaryFinder::Word, [](QTextBoundaryFinder& words) {
        if (words.position() < words.string().size())
            words.toNextBoundary();
    });
}

// The start or end of the wrapped row that holds the place, which need not be the start or end of
// the line.
qsizetype LogPane::rowEdge(qsizetype place, bool end) const
{
    const qsizetype line = text_.lineAt(place);
    const qsizetype start = text_.lineStart(line);
    const std::string_view bytes = text_.line(line);
    QTextLayout layout;
    layOut(layout, line);
    const QTextLine row = layout.lineForTextPosition(
        static_cast<int>(Utf16Units(bytes.substr(0, static_cast<std::size_t>(place - start)))));
    if (!row.isValid())
        return place;
    int unit = end ? row.textStart() + row.textLength() : row.textStart();
    // A wrapped row ends before the space it broke at.
    if (end && row.lineNumber() + 1 < layout.lineCount() && unit > row.textStart())
        --unit;
    return start + Utf8BytesOfUnits(bytes, unit);
}

// Goes up (negative) or down by rows as they are wrapped on the screen, crossing from line to
// line. A step past the first or last row ends at the start or the end of the log.
qsizetype LogPane::rowNeighbour(qsizetype place, int rows) const
{
    qsizetype line = text_.lineAt(place);
    const std::string_view bytes = text_.line(line);
    QTextLayout layout;
    layOut(layout, line);
    QTextLine row = layout.lineForTextPosition(
        static_cast<int>(Utf16Units(bytes.substr(0, static_cast<std::size_t>(place - text_.lineStart(line))))));
    // The column kept from an earlier move up or down wins over the caret's own, so that passing a
    // short row does not pull the caret to the left for good. It is measured from the row's left
    // edge, without the margin.
    const qreal x = wantedX_ >= 0 ? wantedX_
                                  : row.cursorToX(static_cast<int>(Utf16Units(
                                        bytes.substr(0, static_cast<std::size_t>(place - text_.lineStart(line))))));
    int rowNumber = row.lineNumber();
    for (int step = 0; step < std::abs(rows); ++step) {
        if (rows > 0) {
            if (rowNumber + 1 < layout.lineCount()) {
                ++rowNumber;
            } else if (line + 1 < text_.lineCount()) {
                // The one layout object is filled again for each new line, so only the row's
                // number is carried along and the row itself is fetched after the loop.
                layOut(layout, ++line);
                rowNumber = 0;
            } else {
                return text_.size();
            }
        } else {
            if (rowNumber > 0) {
                --rowNumber;
            } else if (line > 0) {
                layOut(layout, --line);
                rowNumber = layout.lineCount() - 1;
            } else {
                return 0;
            }
        }
    }
    const QTextLine target = layout.lineAt(rowNumber);
    const int unit = target.isValid() ? target.xToCursor(x) : 0;
    return text_.lineStart(line) + Utf8BytesOfUnits(text_.line(line), unit);
}

// Gives where a caret key leads, or -1 for any other key, and sets keepAnchor for the selecting
// form. It does not move the caret, but the page keys already scroll the view here.
qsizetype LogPane::placeForKey(const QKeyEvent& event, bool& keepAnchor)
{
    for (const MoveKey& key : MoveKeys) {
        const bool selects = event.matches(key.select);
        if (!selects && !event.matches(key.move))
            continue;
        keepAnchor = selects;
        const qsizetype line = text_.lineAt(position_);
        const int page = std::max(verticalScrollBar()->pageStep(), 1);
        switch (key.move) {
        case QKeySequence::MoveToNextChar:
            // A plain Right with a selection only ends it, at its far side: from 3 to 8 the caret
            // goes to 8, and Left goes to 3.
            return !selects && anchor_ != position_ ? selectionEnd() : nextLetter(position_, 1);
        case QKeySequence::MoveToPreviousChar:
            return !selects && anchor_ != position_ ? selectionStart() : nextLetter(position_, -1);
        case QKeySequence::MoveToNextWord: {
            // At the end of a line a word move goes over the break and no further, to the start of
            // the next line.
            if (position_ == text_.lineEnd(line))
                return nextLetter(position_, 1);
            qsizetype place = wordEnd(position_);
            // On to the next word's start, past the spaces.
            while (place < text_.lineEnd(line) &&
                   QChar(text_.line(line)[static_cast<std::size_t>(place - text_.lineStart(line))]).isSpace())
                ++place;
            return place;
        }
        case QKeySequence::MoveToPreviousWord: {
            if (position_ == text_.lineStart(line))
                return nextLetter(position_, -1);
            qsizetype place = position_;
            while (place > text_.lineStart(line) &&
                   QChar(text_.line(line)[static_cast<std::size_t>(place - 1 - text_.lineStart(line))]).isSpace())
                --place;
            return place == text_.lineStart(line) ? place : wordStart(place - 1);
        }
        case QKeySequence::MoveToNextLine:
            return rowNeighbour(position_, 1);
        case QKeySequence::MoveToPreviousLine:
            return rowNeighbour(position_, -1);
        case QKeySequence::MoveToNextPage:
            // The bar moves by lines and the caret by rows, and these differ where lines wrap;
            // moveCaret then brings the caret into view if it has been left outside.
            verticalScrollBar()->setValue(verticalScrollBar()->value() + page);
            return rowNeighbour(position_, page);
        case QKeySequence::MoveToPreviousPage:
            verticalScrollBar()->setValue(verticalScrollBar()->value() - page);
            return rowNeighbour(position_, -page);
        case QKeySequence::MoveToStartOfLine:
            return rowEdge(position_, false);
        case QKeySequence::MoveToEndOfLine:
            return rowEdge(position_, true);
        case QKeySequence::MoveToStartOfBlock:
            return text_.lineStart(line);
        case QKeySequence::MoveToEndOfBlock:
            return text_.lineEnd(line);
        case QKeySequence::MoveToStartOfDocument:
            return 0;
        default:
            return text_.size();
        }
    }
    return -1;
}

// --- Keyboard ---

bool LogPane::event(QEvent* event)
{
    // Qt asks this before it tries the window's shortcuts. Accepting it makes the key arrive as an
    // ordinary key press, so Ctrl+C copies from the log even if the window uses the same keys.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool ours = IsTyped(*key, !tabChangesFocus_);
        for (const MoveKey& move : MoveKeys)
            ours = ours || key->matches(move.move) || key->matches(move.select);
        for (const QKeySequence::StandardKey edit : EditKeys)
            ours = ours || key->matches(edit);
        if (ours) {
            event->accept();
            return true;
        }
    }
    // With Tab typing, the key comes here before the focus moves on.
    if (event->type() == QEvent::KeyPress && !tabChangesFocus_) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With Ctrl or Alt held the key is left to the base class, as keyPressEvent would not type
        // it either.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void LogPane::keyPressEvent(QKeyEvent* event)
{
    settleView();
    bool keepAnchor = false;
    const qsizetype oldPosition = position_;
    const qsizetype place = placeForKey(*event, keepAnchor);
    if (place >= 0) {
        const bool upOrDown =
            event->matches(QKeySequence::MoveToNextLine) || event->matches(QKeySequence::MoveToPreviousLine) ||
            event->matches(QKeySequence::SelectNextLine) || event->matches(QKeySequence::SelectPreviousLine) ||
            event->matches(QKeySequence::MoveToNextPage) || event->matches(QKeySequence::MoveToPreviousPage) ||
            event->matches(QKeySequence::SelectNextPage) || event->matches(QKeySequence::SelectPreviousPage);
        // Read before the move, while the caret is still in its old column. cursorRect counts from
        // the viewport's edge, so the margin comes off to match the rows' own measure.
        const qreal keptX = wantedX_ >= 0 ? wantedX_ : cursorRect().x() - Margin;
        moveCaret(place, keepAnchor);
        // Up and down keep the column the caret started from.
        wantedX_ = upOrDown ? keptX : -1;
        // The key led nowhere, as Up does in the first row of the log, so the move itself may not
        // have scrolled; the caret comes into view all the same.
        if (position_ == oldPosition)
            ensureCaretVisible();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        // The log keeps no undo: a run's lines cannot be taken back.
    } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
               event->matches(QKeySequence::InsertLineSeparator)) {
        insertText(QStringLiteral("\n"));
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        // A selection goes as a whole. Otherwise the search starts one place before the caret,
        // because wordStart leaves a word's start or a line's end where it is: in "foo bar" with
        // the caret at 7 it looks from 6, finds 4 and removes "bar".
        replaceRange(anchor_ != position_
                         ? selectionStart()
                         : wordStart(position_ == text_.lineStart(text_.lineAt(position_)) ? position_ : position_ - 1),
                     anchor_ != position_ ? selectionEnd() : position_, {});
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        // At the end of a line wordEnd stays put while nextLetter steps over the break; the larger
        // of the two lets the key join the next line on.
        replaceRange(anchor_ != position_ ? selectionStart() : position_,
                     anchor_ != position_ ? selectionEnd() : std::max(wordEnd(position_), nextLetter(position_, 1)),
                     {});
    } else if (event->matches(QKeySequence::Delete)) {
        replaceRange(anchor_ != position_ ? selectionStart() : position_,
                     anchor_ != position_ ? selectionEnd() : nextLetter(position_, 1), {});
    } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
        if (anchor_ != position_) {
            replaceRange(selectionStart(), selectionEnd(), {});
        } else if (position_ > 0) {
            // Backspace takes one character, not the whole cluster.
            qsizetype from = position_ - 1;
            // At the start of a line the byte before the caret is the line break, and removing it
            // joins the line to the one above.
            const qsizetype start = text_.lineStart(text_.lineAt(position_));
            if (position_ > start) {
                const std::string_view bytes = text_.line(text_.lineAt(position_));
                // Bytes of the form 10xxxxxx continue a character, so the search goes back to its
                // first byte. For the two bytes D1 8F with the caret at 2, from starts at 1, finds
                // 8F and ends at 0; stopping at 1 would leave half a character.
                while (from > start &&
                       (static_cast<unsigned char>(bytes[static_cast<std::size_t>(from - start)]) & 0xC0) == 0x80)
                    --from;
            }
            replaceRange(from, position_, {});
        }
    } else if (IsTyped(*event, !tabChangesFocus_)) {
        insertText(event->text());
    } else {
        // A key not used here goes on to the parent widget.
        event->ignore();
        return;
    }
    // Undo and Redo arrive here too, so they end in the pane without changing anything.
    event->accept();
}

// --- Mouse ---

void LogPane::mousePressEvent(QMouseEvent* event)
{
    // placeAt counts from the top line, which has to be the one that will stay on the screen.
    settleView();
    const qsizetype place = placeAt(event->position().toPoint());
    if (event->button() == Qt::MiddleButton) {
        const QClipboard* const clipboard = QGuiApplication::clipboard();
        // Only some systems, such as X11, have a selection to paste with the middle button;
        // elsewhere the click changes nothing.
        if (clipboard->supportsSelection()) {
            // Moving the caret first ends any selection, so the text goes in where the click was
            // and replaces nothing.
            moveCaret(place, false);
            insertText(clipboard->text(QClipboard::Selection));
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Qt reports no triple click, so it is taken to be a press shortly after a double click and
    // close to the same point.
    const bool tripleClick = sinceDoubleClick_.isValid() &&
                             sinceDoubleClick_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
                             (event->position().toPoint() - doubleClickPoint_).manhattanLength() <
                                 QGuiApplication::styleHints()->startDragDistance();
    // Used up by this press, so that a fourth quick click counts as a single one again.
    sinceDoubleClick_.invalidate();
    dragging_ = true;
    if (tripleClick) {
        unit_ = Unit::Line;
        const qsizetype line = text_.lineAt(place);
        // The line without its break. The ends are remembered because a drag from here goes on
        // selecting by whole lines around them.
        unitAnchorStart_ = text_.lineStart(line);
        unitAnchorEnd_ = text_.lineEnd(line);
        setSelection(unitAnchorStart_, unitAnchorEnd_);
    } else if (event->modifiers() & Qt::ShiftModifier) {
        unit_ = Unit::Letter;
        moveCaret(place, true);
    } else {
        unit_ = Unit::Letter;
        moveCaret(place, false);
    }
}

void LogPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const qsizetype place = placeAt(event->position().toPoint());
    unit_ = Unit::Word;
    // Qt sends this event in place of the second press, so the drag that may follow has to be
    // prepared here as well.
    unitAnchorStart_ = wordStart(place);
    unitAnchorEnd_ = wordEnd(place);
    setSelection(unitAnchorStart_, unitAnchorEnd_);
    dragging_ = true;
    sinceDoubleClick_.start();
    doubleClickPoint_ = event->position().toPoint();
}

// Stretches the selection to the mouse in whole letters, words or lines, depending on how the drag
// began; the unit first clicked stays selected throughout.
void LogPane::selectByUnit(qsizetype place)
{
    if (unit_ == Unit::Letter) {
        moveCaret(place, true);
        return;
    }
    const bool back = place < unitAnchorStart_;
    qsizetype edge = place;
    if (unit_ == Unit::Word)
        edge = back ? wordStart(place) : wordEnd(place);
    else
        edge = back ? text_.lineStart(text_.lineAt(place)) : text_.lineEnd(text_.lineAt(place));
    // With "bar" of "foo bar baz" clicked, the unit is 4 to 7. A drag to 9 gives 4 to 11. A drag
    // back to 1 turns the anchor round to the unit's end and selects from 7 to 0, because an
    // anchor left at 4 would drop "bar" itself.
    setSelection(back ? unitAnchorEnd_ : unitAnchorStart_, std::max(edge, back ? edge : unitAnchorEnd_));
}

void LogPane::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    // Kept for the timer, because a mouse held still outside the view sends no further moves.
    dragPoint_ = event->position().toPoint();
    // Held past the top or the foot, the mouse goes on scrolling the view
    // and selecting, as in any text box.
    if (dragPoint_.y() < 0 || dragPoint_.y() >= viewport()->height()) {
        // A running timer is not started again, or steady mouse movement would keep putting off
        // its next tick.
        if (!autoScroll_.isActive())
            autoScroll_.start(50, this);
    } else {
        autoScroll_.stop();
    }
    selectByUnit(placeAt(dragPoint_));
}

void LogPane::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        autoScroll_.stop();
        // Done once at the end of the drag, not at each move, since it makes a copy of the whole
        // selected text.
        setPrimarySelection();
    }
}

// What the user selected is the system's selection, for a middle click
// elsewhere.
void LogPane::setPrimarySelection()
{
    QClipboard* const clipboard = QGuiApplication::clipboard();
    // A mere click selects nothing and must not wipe out what another program or an earlier drag
    // put there.
    if (clipboard->supportsSelection() && anchor_ != position_)
        clipboard->setText(selectedText(), QClipboard::Selection);
}

// --- Drops ---

// Text dragged in from elsewhere goes where it is dropped, as into any text
// box.
void LogPane::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the moves and the drop only after the enter event has been accepted.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void LogPane::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // paintEvent draws a second caret here, while the real caret and the selection stay as they
    // are until the drop.
    dropPlace_ = placeAt(event->position().toPoint());
    viewport()->update();
    event->acceptProposedAction();
}

void LogPane::dragLeaveEvent(QDragLeaveEvent*)
{
    dropPlace_ = -1;
    viewport()->update();
}

void LogPane::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the mark has to be taken away here.
    dropPlace_ = -1;
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const qsizetype place = placeAt(event->position().toPoint());
    // Ends the old selection first; insertText would otherwise replace it instead of inserting at
    // the drop.
    setSelection(place, place);
    insertText(event->mimeData()->text());
    event->acceptProposedAction();
}

// --- Clipboard and menu ---

void LogPane::copy()
{
    // With nothing selected the clipboard keeps what it has.
    if (anchor_ != position_)
        QGuiApplication::clipboard()->setText(selectedText());
}

void LogPane::cut()
{
    if (anchor_ == position_)
        return;
    // The copy has to come first, as the text is gone after the replacement.
    copy();
    replaceRange(selectionStart(), selectionEnd(), {});
}

void LogPane::paste()
{
    const QMimeData* const data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasText())
        insertText(data->text());
}

// The menu of a plain text box, in its words and with its icons; undo is
// there, never available, as in a box that keeps no undo.
QMenu* LogPane::createStandardContextMenu()
{
    // The caller has to see to the menu's end; otherwise it lives as long as the pane, its parent.
    // What can be chosen is settled now, from the selection and clipboard at this moment.
    auto* menu = new QMenu(this);
    const auto add = [&](const char* text, QKeySequence::StandardKey key, const char* icon, bool enabled,
                         void (LogPane::*act)()) {
        // This is the context under which Qt keeps the words of its own text boxes, so they come
        // out in the language of whichever Qt translation is installed.
        QString caption = QCoreApplication::translate("QWidgetTextControl", text);
        // Text after a tab is shown in the menu's shortcut column. The key is not set as the
        // action's shortcut, so keyPressEvent remains the one to act on it.
        if (QGuiApplication::styleHints()->showShortcutsInContextMenus())
            caption += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
        QAction* const action = menu->addAction(caption);
        action->setObjectName(QLatin1String(icon));
        action->setIcon(QIcon::fromTheme(QLatin1String(icon)));
        action->setEnabled(enabled);
        if (act)
            connect(action, &QAction::triggered, this, act);
    };
    const bool selected = anchor_ != position_;
    const QMimeData* const data = QGuiApplication::clipboard()->mimeData();
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "&Undo"), QKeySequence::Undo, "edit-undo", false, nullptr);
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "&Redo"), QKeySequence::Redo, "edit-redo", false, nullptr);
    menu->addSeparator();
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "Cu&t"), QKeySequence::Cut, "edit-cut", selected, &LogPane::cut);
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "&Copy"), QKeySequence::Copy, "edit-copy", selected, &LogPane::copy);
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "&Paste"), QKeySequence::Paste, "edit-paste", data && data->hasText(),
        &LogPane::paste);
    // Kept apart from the others because it shows no key and its action needs the selection's
    // bounds, which are read when it is chosen and not when the menu is made.
    QAction* const erase = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "Delete"));
    erase->setObjectName(QStringLiteral("edit-delete"));
    erase->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
    erase->setEnabled(selected);
    connect(erase, &QAction::triggered, this, [this] { replaceRange(selectionStart(), selectionEnd(), {}); });
    menu->addSeparator();
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "Select All"), QKeySequence::SelectAll, "select-all", !text_.isEmpty(),
        &LogPane::selectAll);
    return menu;
}

void LogPane::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* const menu = createStandardContextMenu();
    // popup returns at once while the menu is still open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// --- Focus and caret ---

void LogPane::restartBlink()
{
    // The caret is shown at once after a move or an edit, so it does not vanish while it travels.
    caretShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers one showing and one hiding, so 1000 ms gives a tick each 500. A time
    // of 0 means no blinking: the timer stays off and the caret stays shown.
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void LogPane::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == autoScroll_.timerId()) {
        // Scrolls by one line per tick towards the side on which the mouse is held. The same point
        // then lies over other text, so the selection is worked out anew.
        verticalScrollBar()->triggerAction(dragPoint_.y() < 0 ? QAbstractSlider::SliderSingleStepSub
                                                              : QAbstractSlider::SliderSingleStepAdd);
        selectByUnit(placeAt(dragPoint_));
        return;
    }
    if (event->timerId() != blink_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    caretShown_ = !caretShown_;
    // Only the caret's own spot is painted again, with a pixel around it because its rectangle is
    // rounded to whole pixels.
    viewport()->update(cursorRect().adjusted(-1, -1, 1, 1));
}

void LogPane::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void LogPane::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    caretShown_ = false;
    viewport()->update();
}

// --- Input method ---

void LogPane::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed or committed text takes the place of the selection, like typing. This has to come
    // before the line is read below, because the edit changes the text and the caret's place.
    if (anchor_ != position_ && (!event->commitString().isEmpty() || !event->preeditString().isEmpty()))
        replaceRange(selectionStart(), selectionEnd(), {});
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        const qsizetype line = text_.lineAt(position_);
        const std::string_view bytes = text_.line(line);
        const qsizetype start = text_.lineStart(line);
        const qsizetype caret = Utf16Units(bytes.substr(0, static_cast<std::size_t>(position_ - start)));
        // The input method counts from the caret in UTF-16 units and may only reach within the
        // caret's line. With the caret at 5, a start of -2 and a length of 2, units 3 to 5 are
        // replaced.
        const qsizetype from = std::clamp<qsizetype>(caret + event->replacementStart(), 0, Utf16Units(bytes));
        const qsizetype to = std::clamp<qsizetype>(from + event->replacementLength(), from, Utf16Units(bytes));
        const qsizetype fromPlace = start + Utf8BytesOfUnits(bytes, from);
        const qsizetype toPlace = start + Utf8BytesOfUnits(bytes, to);
        if (!event->commitString().isEmpty() || toPlace > fromPlace)
            replaceRange(fromPlace, toPlace, event->commitString());
    }
    // Set after the commit, and it replaces the former composed text outright; an empty string
    // ends the composition.
    preedit_ = event->preeditString();
    // The cursor stands at the end of the composed text unless an attribute below places it
    // elsewhere.
    preeditCursor_ = static_cast<int>(preedit_.size());
    preeditAttributes_ = event->attributes();
    for (const QInputMethodEvent::Attribute& attribute : preeditAttributes_)
        if (attribute.type == QInputMethodEvent::Cursor)
            preeditCursor_ = attribute.start;
    restartBlink();
    ensureCaretVisible();
    viewport()->update();
    event->accept();
}

// Answers for the caret's line alone: the surrounding text is that line, and the cursor and anchor
// positions count from its start. Only the absolute position counts from the start of the log.
QVariant LogPane::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const qsizetype line = text_.lineAt(position_);
    const std::string_view bytes = text_.line(line);
    const qsizetype start = text_.lineStart(line);
    // The anchor may lie in another line; it is then reported at the start or the end of this one,
    // whichever is nearer to it.
    const auto unitsTo = [&](qsizetype place) {
        return static_cast<int>(
            Utf16Units(bytes.substr(0, static_cast<std::size_t>(std::clamp(place - start, qsizetype{0},
                                                                           static_cast<qsizetype>(bytes.size()))))));
    };
    // The rectangles are in viewport coordinates while Qt expects the widget's own, and the frame
    // lies between the two.
    const QPoint shift = viewport()->pos();
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImHints:
        return static_cast<int>(inputMethodHints());
    case Qt::ImFont:
        return font();
    case Qt::ImCursorRectangle:
        return cursorRect().translated(shift);
    case Qt::ImAnchorRectangle:
        return rectAt(anchor_).translated(shift);
    case Qt::ImCursorPosition:
        return unitsTo(position_);
    case Qt::ImAnchorPosition:
        return unitsTo(anchor_);
    case Qt::ImSurroundingText:
        return LineString(bytes);
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImTextBeforeCursor:
        return LineString(bytes.substr(0, static_cast<std::size_t>(position_ - start)));
    case Qt::ImTextAfterCursor:
        return LineString(bytes.substr(static_cast<std::size_t>(position_ - start)));
    case Qt::ImAbsolutePosition:
        return static_cast<qlonglong>(text_.unitsBefore(position_));
    case Qt::ImReadOnly:
        return false;
    case Qt::ImMaximumTextLength:
        // An invalid value tells the input method that there is no limit.
        return QVariant();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
