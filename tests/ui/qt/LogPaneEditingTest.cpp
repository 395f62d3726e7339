// The log pane as a text box: what the mouse, the keyboard, the clipboard,
// the input method and a screen reader do with lines that wrap, letters of
// two and four bytes, and appends coming in between.

#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include "support/DragAndDrop.h"
#include "ui/qt/LogPane.h"

namespace {

void Append(LogPane& pane, std::vector<std::string> lines)
{
    pane.appendLines(lines);
}

// The place just after the first occurrence of a piece of the text.
qsizetype After(const LogPane& pane, const QString& piece)
{
    const QString text = pane.toPlainText();
    return text.left(text.indexOf(piece) + piece.size()).toUtf8().size();
}

qsizetype Before(const LogPane& pane, const QString& piece)
{
    const QString text = pane.toPlainText();
    return text.left(text.indexOf(piece)).toUtf8().size();
}

// A key with its modifiers, as a table holds it, and pressed.
int Keys(Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    return QKeyCombination(modifiers, key).toCombined();
}

void Press(QWidget* widget, int keys)
{
    const QKeyCombination key = QKeyCombination::fromCombined(keys);
    QTest::keyClick(widget, key.key(), key.keyboardModifiers());
}

// Typed letter by letter, a four-byte letter as the one key it is.
void TypeLetters(QWidget* widget, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
        if (text.at(i) == QLatin1Char('\n'))
            QTest::keyClick(widget, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

// The middle of the rectangle where the letter at a place stands.
QPoint LetterAt(const LogPane& pane, qsizetype place)
{
    const QRect left = pane.rectAt(place);
    return {left.x() + 2, left.center().y()};
}

}  // namespace

class LogPaneEditingTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        pane = std::make_unique<LogPane>();
        pane->setTabChangesFocus(true);
        pane->resize(240, 120);
        pane->show();
        QApplication::setActiveWindow(pane.get());
        QVERIFY(QTest::qWaitForWindowActive(pane.get()));
        pane->setFocus();
        QApplication::clipboard()->clear();
    }

    void cleanup() { pane.reset(); }

    // Keys that select, then Ctrl+C: the clipboard holds exactly the letters
    // selected, whole, however many bytes each takes.
    void keyboardSelectionCopies_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("copied");
        const int right = Keys(Qt::ShiftModifier, Qt::Key_Right);
        const int wordRight = Keys(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_Right);
        QTest::newRow("cyrillic letters") << QStringList{"Привет, мир"} << QList<int>{right, right, right} << "При";
        QTest::newRow("four-byte letter whole")
            << QStringList{"a\U0001F600b"} << QList<int>{right, right} << "a\U0001F600";
        QTest::newRow("no-break space kept")
            << QStringList{"a\u00a0b"} << QList<int>{right, right, right} << "a\u00a0b";
        QTest::newRow("down then to the row's end")
            << QStringList{"ab", "cd"}
            << QList<int>{Keys(Qt::ShiftModifier, Qt::Key_Down), Keys(Qt::ShiftModifier, Qt::Key_End)} << "ab\ncd";
        QTest::newRow("word by word") << QStringList{"один два три"} << QList<int>{wordRight, wordRight} << "один два ";
        QTest::newRow("to the end of the log")
            << QStringList{"ab", "cd", "ef"} << QList<int>{Keys(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_End)}
            << "ab\ncd\nef";
    }

    void keyboardSelectionCopies()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, keys);
        QFETCH(QString, copied);
        for (const QString& line : lines)
            Append(*pane, {line.toStdString()});
        QTest::keyClick(pane.get(), Qt::Key_Home, Qt::ControlModifier);
        for (const int key : keys)
            Press(pane.get(), key);
        QTest::keyClick(pane.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), copied);
        QCOMPARE(pane->selectedText(), copied);
    }

    // A double click takes the word, a triple click the whole line however
    // many rows it wraps into, a drag the letters it passes.
    void mouseSelects()
    {
        const QString wrapped = QStringLiteral("слово ") + QString(60, QLatin1Char('w')) + QStringLiteral(" конец");
        Append(*pane, {"первая строка", wrapped.toStdString(), "третья"});
        QVERIFY(pane->rectAt(After(*pane, QStringLiteral("конец"))).top() >
                pane->rectAt(Before(*pane, QStringLiteral("слово"))).top());

        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {},
                           LetterAt(*pane, Before(*pane, QStringLiteral("строка")) + 4));
        QCOMPARE(pane->selectedText(), QStringLiteral("строка"));

        const QPoint onEnd = LetterAt(*pane, Before(*pane, QStringLiteral("конец")) + 2);
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, onEnd);
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, onEnd);
        QCOMPARE(pane->selectedText(), wrapped);

        const QPoint from = LetterAt(*pane, Before(*pane, QStringLiteral("ервая")));
        const QPoint to = LetterAt(*pane, Before(*pane, QStringLiteral("ретья")));
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, pane->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(pane->viewport(), &move);
        QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, to);
        QCOMPARE(pane->selectedText(), "ервая строка\n" + wrapped + "\nт");
    }

    // A drag held below the pane scrolls on and selects on, down to the
    // last line.
    void dragPastTheFootScrollsOn()
    {
        for (int i = 0; i < 40; ++i)
            Append(*pane, {"строка " + std::to_string(i)});
        QCoreApplication::processEvents();
        QScrollBar* const view = pane->verticalScrollBar();
        view->setValue(0);
        QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, LetterAt(*pane, 0));
        const QPoint below(10, pane->viewport()->height() + 20);
        QMouseEvent move(QEvent::MouseMove, below, pane->viewport()->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(pane->viewport(), &move);
        QTRY_COMPARE_WITH_TIMEOUT(view->value(), view->maximum(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(pane->text().lineAt(pane->position()), pane->text().lineCount() - 1, 30000);
        QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(pane->anchor(), 0);
        // Let go, the view stays where it is put.
        view->setValue(0);
        QTest::qWait(200);
        QCOMPARE(view->value(), 0);
    }

    // Typing in the middle and at the end, then a run's line: the typing
    // stays where it was typed, the line comes after one break, the caret
    // stays after what was typed.
    void typingThenAppending_data()
    {
        QTest::addColumn<QString>("caretAfter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("in the middle") << "на"
                                       << "ЖЁ"
                                       << "наЖЁчало\nпотом";
        QTest::newRow("at the end") << "начало"
                                    << " и \U0001F600"
                                    << "начало и \U0001F600\nпотом";
        QTest::newRow("a line break in the middle") << "на"
                                                    << "\n"
                                                    << "на\nчало\nпотом";
    }

    void typingThenAppending()
    {
        QFETCH(QString, caretAfter);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        Append(*pane, {"начало"});
        const qsizetype caret = After(*pane, caretAfter);
        pane->setSelection(caret, caret);
        TypeLetters(pane.get(), typed);
        const qsizetype typedTo = caret + typed.toUtf8().size();
        QCOMPARE(pane->position(), typedTo);
        Append(*pane, {"потом"});
        QCOMPARE(pane->toPlainText(), text);
        QCOMPARE(pane->position(), typedTo);
        QCOMPARE(pane->anchor(), typedTo);
    }

    void deletingKeys_data()
    {
        QTest::addColumn<QString>("caretAfter");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("backspace takes a four-byte letter whole")
            << "a\U0001F600" << Keys({}, Qt::Key_Backspace) << "ab\nдва";
        QTest::newRow("backspace takes a cyrillic letter")
            << "\nд" << Keys({}, Qt::Key_Backspace) << "a\U0001F600b\nва";
        QTest::newRow("backspace at a line's start joins it") << "b\n"
                                                              << Keys({}, Qt::Key_Backspace) << "a\U0001F600bдва";
        QTest::newRow("delete at a line's end joins the next")
            << "a\U0001F600b" << Keys({}, Qt::Key_Delete) << "a\U0001F600bдва";
        QTest::newRow("delete takes the next letter") << "a" << Keys({}, Qt::Key_Delete) << "ab\nдва";
        QTest::newRow("no undo") << "a" << Keys(Qt::ControlModifier, Qt::Key_Z) << "a\U0001F600b\nдва";
    }

    void deletingKeys()
    {
        QFETCH(QString, caretAfter);
        QFETCH(int, key);
        QFETCH(QString, text);
        Append(*pane, {"a\U0001F600b", "два"});
        const qsizetype caret = After(*pane, caretAfter);
        pane->setSelection(caret, caret);
        Press(pane.get(), key);
        QCOMPARE(pane->toPlainText(), text);
    }

    // Pasted text of another system's line breaks becomes lines of the log;
    // cut takes the selection to the clipboard.
    void pasteAndCut()
    {
        Append(*pane, {"ab"});
        pane->setSelection(1, 1);
        QApplication::clipboard()->setText(QStringLiteral("x\r\nя\rz"));
        QTest::keyClick(pane.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(pane->toPlainText(), QStringLiteral("ax\nя\nzb"));
        QCOMPARE(pane->text().lineCount(), 3);

        pane->setSelection(0, After(*pane, QStringLiteral("я")));
        QTest::keyClick(pane.get(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ax\nя"));
        QCOMPARE(pane->toPlainText(), QStringLiteral("\nzb"));
    }

    // Text dropped on the pane goes in where it is dropped; a drop with no
    // text is refused.
    void dropInsertsText()
    {
        for (int i = 0; i < 30; ++i)
            Append(*pane, {"строка " + std::to_string(i)});
        QCoreApplication::processEvents();
        const qsizetype place = pane->placeAt(pane->viewport()->rect().center());
        QMimeData text;
        text.setText(QStringLiteral("вставка"));
        QVERIFY(DragAndDrop(pane->viewport(), text));
        QCOMPARE(pane->text().slice(place, place + QByteArray("вставка").size()), "вставка");
        QCOMPARE(pane->position(), place + QByteArray("вставка").size());

        const QString before = pane->toPlainText();
        QMimeData picture;
        picture.setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
        QVERIFY(!DragAndDrop(pane->viewport(), picture));
        QCOMPARE(pane->toPlainText(), before);
    }

    // The menu of a plain text box: undo and redo never available, the
    // others as the selection and the clipboard allow, each doing its work.
    void contextMenu()
    {
        Append(*pane, {"abc"});
        pane->setSelection(0, 2);
        std::unique_ptr<QMenu> menu(pane->createStandardContextMenu());
        QStringList names;
        QList<bool> enabled;
        for (QAction* action : menu->actions()) {
            names << action->objectName();
            enabled << action->isEnabled();
        }
        QCOMPARE(names, (QStringList{"edit-undo", "edit-redo", "", "edit-cut", "edit-copy", "edit-paste", "edit-delete",
                                     "", "select-all"}));
        QCOMPARE(enabled, (QList<bool>{false, false, true, true, true, false, true, true, true}));
        menu->actions().at(4)->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ab"));
        menu->actions().at(6)->trigger();
        QCOMPARE(pane->toPlainText(), QStringLiteral("c"));
    }

    // Home and End go to the edges of the row on screen, not of the line.
    void homeAndEndKeepToTheRow()
    {
        const QString wrapped = QString(30, QLatin1Char('a')) + QLatin1Char(' ') + QString(30, QLatin1Char('b'));
        Append(*pane, {wrapped.toStdString()});
        const qsizetype second = Before(*pane, QStringLiteral("b"));
        QVERIFY(pane->rectAt(second).top() > pane->rectAt(0).top());
        pane->setSelection(second + 3, second + 3);
        QTest::keyClick(pane.get(), Qt::Key_Home);
        QCOMPARE(pane->position(), second);
        QTest::keyClick(pane.get(), Qt::Key_Up);
        QCOMPARE(pane->rectAt(pane->position()).top(), pane->rectAt(0).top());
        QTest::keyClick(pane.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(pane->position(), pane->text().size());
    }

    // Appends while the user reads further up leave the view alone; at the
    // end, the view follows, with the last line whole at the pane's foot,
    // wrapped lines too.
    void viewFollowsTheEndWithWrappedLines()
    {
        QScrollBar* const view = pane->verticalScrollBar();
        for (int i = 0; i < 50; ++i)
            Append(*pane, {std::string(i % 3 == 0 ? 120 : 5, 'w') + " " + std::to_string(i)});
        // The view settles once the event loop turns, not at every append.
        QCoreApplication::processEvents();
        QVERIFY(view->maximum() > 0);
        QCOMPARE(view->value(), view->maximum());
        const QRect last = pane->rectAt(pane->text().size());
        QVERIFY(last.bottom() < pane->viewport()->height());
        QVERIFY(last.bottom() > pane->viewport()->height() - 2 * last.height());

        view->setValue(5);
        Append(*pane, {"more"});
        QCoreApplication::processEvents();
        QCOMPARE(view->value(), 5);
        view->setValue(view->maximum());
        Append(*pane, {"and more"});
        QCoreApplication::processEvents();
        QCOMPARE(view->value(), view->maximum());
        QCOMPARE(pane->text().line(pane->text().lineAt(pane->placeAt({2, pane->viewport()->height() - 8}))),
                 "and more");
    }

    // An input method's composition commits into the line at the caret,
    // replacing what it asks to replace, and tells the method the line.
    void inputMethodCommit()
    {
        Append(*pane, {"до после"});
        const qsizetype caret = After(*pane, QStringLiteral("до"));
        pane->setSelection(caret, caret);
        QInputMethodEvent composing(QStringLiteral("ё"), {});
        QApplication::sendEvent(pane.get(), &composing);
        QCOMPARE(pane->toPlainText(), QStringLiteral("до после"));
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("ЁЖ"), -1, 1);
        QApplication::sendEvent(pane.get(), &commit);
        QCOMPARE(pane->toPlainText(), QStringLiteral("дЁЖ после"));
        QCOMPARE(pane->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("дЁЖ после"));
        QCOMPARE(pane->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
        QVERIFY(pane->inputMethodQuery(Qt::ImEnabled).toBool());
        const QRect caretRect = pane->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY(pane->rect().contains(caretRect.center()));
    }

    // A screen reader reads the text, the caret and the selection in UTF-16
    // offsets, and can move them.
    void screenReaderText()
    {
        Append(*pane, {"a\U0001F600b", "щит"});
        QAccessibleInterface* const spoken = QAccessible::queryAccessibleInterface(pane.get());
        QVERIFY(spoken);
        QCOMPARE(spoken->role(), QAccessible::EditableText);
        QVERIFY(spoken->state().editable);
        QVERIFY(spoken->state().multiLine);
        QAccessibleTextInterface* const text = spoken->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 8);
        QCOMPARE(text->text(0, 8), QStringLiteral("a\U0001F600b\nщит"));
        QCOMPARE(text->text(3, 6), QStringLiteral("b\nщ"));

        pane->setSelection(After(*pane, QStringLiteral("\U0001F600")), After(*pane, QStringLiteral("щ")));
        QCOMPARE(text->cursorPosition(), 6);
        QCOMPARE(text->selectionCount(), 1);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(start, 3);
        QCOMPARE(end, 6);

        text->setCursorPosition(7);
        QCOMPARE(pane->position(), After(*pane, QStringLiteral("щи")));
        QCOMPARE(text->selectionCount(), 0);
        spoken->editableTextInterface()->insertText(1, QStringLiteral("Ж"));
        QCOMPARE(pane->toPlainText(), QStringLiteral("aЖ\U0001F600b\nщит"));
    }

private:
    std::unique_ptr<LogPane> pane;
};

QTEST_MAIN(LogPaneEditingTest)
#include "LogPaneEditingTest.moc"
