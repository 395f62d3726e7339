// The log pane: the append rule with the user's own typing, the caret and
// the view left to the user, clear and copy, and lines from another thread.

#include <string>
#include <thread>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "support/AnsweredBoxes.h"
#include "support/LogLines.h"
#include "support/Typing.h"
#include "support/WindowTestCase.h"
#include "ui/qt/LogPane.h"
#include "ui/qt/Unit1.h"

namespace {

// A step of a case: "add:<line>" appends through AddToLog, "type:<text>"
// is typed by the user at the end of the log ("\n" presses Enter),
// "clear" presses the clear button.
void RunStep(TForm1& window, const QString& step)
{
    if (step.startsWith(QLatin1String("add:"))) {
        window.AddToLog(step.mid(4).toStdString());
    } else if (step.startsWith(QLatin1String("type:"))) {
        QTest::keyClick(window.Log, Qt::Key_End, Qt::ControlModifier);
        for (const QChar c : step.mid(5)) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(window.Log, Qt::Key_Return);
            else
                TypeText(window.Log, QString(c));
        }
    } else if (step == QLatin1String("clear")) {
        QTest::mouseClick(window.Button3, Qt::LeftButton);
    } else {
        QFAIL(qPrintable("unknown step " + step));
    }
}

}  // namespace

class LogPaneTest : public WindowTestCase {
    Q_OBJECT

private slots:
    void appendRule_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("text");
        QTest::newRow("first line stands alone") << QStringList{"add:a"} << "a";
        QTest::newRow("second line after one break") << QStringList{"add:a", "add:b"} << "a\nb";
        QTest::newRow("after clear, no break before") << QStringList{"add:a", "clear", "add:b"} << "b";
        QTest::newRow("user's typing kept, line after it") << QStringList{"type:note", "add:a"} << "note\na";
        QTest::newRow("user's line break gives an empty line") << QStringList{"add:a", "type:\n", "add:b"} << "a\n\nb";
        QTest::newRow("empty line into an empty log leaves it empty") << QStringList{"add:", "add:b"} << "b";
        QTest::newRow("empty line between two") << QStringList{"add:a", "add:", "add:b"} << "a\n\nb";
        QTest::newRow("user types after a line") << QStringList{"add:a", "type: more", "add:b"} << "a more\nb";
        // A name may hold line breaks of any kind: each breaks the line.
        QTest::newRow("line feed in a line") << QStringList{"add:a", "add:b\nc"} << "a\nb\nc";
        QTest::newRow("CR LF in a line is one break") << QStringList{"add:a\r\nb"} << "a\nb";
        QTest::newRow("lone CR and paragraph separator") << QStringList{"add:a\rb\u2029c"} << "a\nb\nc";
        QTest::newRow("break first into an empty log") << QStringList{"add:\nb"} << "\nb";
    }

    void appendRule()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, text);
        for (const QString& step : steps)
            RunStep(*window, step);
        QCOMPARE(window->Log->toPlainText(), text);
    }

    // The append acts at the end; where the user's caret and selection stand
    // is the user's business.
    void caretAndSelectionStay_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::newRow("selection inside") << 2 << 5;
        QTest::newRow("selection up to the end") << 0 << 7;
        QTest::newRow("caret at the end") << 7 << 7;
        QTest::newRow("caret at the start") << 0 << 0;
    }

    void caretAndSelectionStay()
    {
        QFETCH(int, anchor);
        QFETCH(int, position);

        window->AddToLog("abc");
        window->AddToLog("def");
        window->Log->setSelection(anchor, position);

        window->AddToLog("ghi");
        QCOMPARE(window->Log->anchor(), anchor);
        QCOMPARE(window->Log->position(), position);
        QCOMPARE(LogLines(*window), (QStringList{"abc", "def", "ghi"}));
    }

    void viewFollowsTheEndOnlyWhenItShowedIt()
    {
        QScrollBar* view = window->Log->verticalScrollBar();
        for (int i = 0; i < 200; ++i)
            window->AddToLog("line " + std::to_string(i));
        // The view settles once the window's thread is free again.
        QCoreApplication::processEvents();
        QVERIFY(view->maximum() > 0);
        QCOMPARE(view->value(), view->maximum());
        // The pane shows the last line at its foot, not only a scroll bar
        // at its end.
        const QPoint foot(1, window->Log->viewport()->height() - 2);
        const LogText& text = window->Log->text();
        QCOMPARE(text.line(text.lineAt(window->Log->placeAt(foot))), "line 199");

        view->setValue(3);
        window->AddToLog("one more");
        QCoreApplication::processEvents();
        QCOMPARE(view->value(), 3);
    }

    void clearEmptiesTheLog()
    {
        window->AddToLog("a");
        RunStep(*window, QStringLiteral("type:typed"));
        QTest::mouseClick(window->Button3, Qt::LeftButton);
        QCOMPARE(window->Log->toPlainText(), QString());
        QCOMPARE(boxes->shown(), QStringList());
    }

    void copyPutsTheWholeTextOnTheClipboard_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("lines joined by CR LF") << QStringList{"add:a", "add:b", "add:c"} << "a\r\nb\r\nc";
        QTest::newRow("empty line kept") << QStringList{"add:a", "add:", "add:b"} << "a\r\n\r\nb";
        QTest::newRow("user's typing included") << QStringList{"add:a", "type:\nnote"} << "a\r\nnote";
        QTest::newRow("no-break space kept as it is") << QStringList{"add:a\u00a0b"} << "a\u00a0b";
        QTest::newRow("line separator kept within its line") << QStringList{"add:a\u2028b"} << "a\u2028b";
        QTest::newRow("CR LF in a name: one line break") << QStringList{"add:a\r\nb"} << "a\r\nb";
        QTest::newRow("cyrillic and four-byte letters")
            << QStringList{"add:щ\U0001F600", "add:ё"} << "щ\U0001F600\r\nё";
        QTest::newRow("empty log") << QStringList{} << "";
    }

    void copyPutsTheWholeTextOnTheClipboard()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, clipboard);
        for (const QString& step : steps)
            RunStep(*window, step);
        // A part selected by the user does not limit the copy.
        const qsizetype part = window->Log->text().size() > 1 ? 1 : 0;
        window->Log->setSelection(part, part);

        QTest::mouseClick(window->Button4, Qt::LeftButton);

        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(window->Log->selectionStart(), 0);
        QCOMPARE(window->Log->selectionEnd(), window->Log->text().size());
        QCOMPARE(boxes->shown(), QStringList());
    }

    // The clipboard holds the log as it was when Копировать was pressed,
    // whatever the log takes afterwards; a paste, here or in another
    // program, asks for the bytes and gets them in UTF-8 with CR LF.
    void clipboardKeepsTheLogAsItWasAtCopy_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("clipboard");
        const QStringList two{"add:a", "add:щ\U0001F600"};
        QTest::newRow("lines appended") << two << QStringList{"add:later", "add:more"} << "a\r\nщ\U0001F600";
        QTest::newRow("user types at the end") << two << QStringList{"type:typed\nline"} << "a\r\nщ\U0001F600";
        QTest::newRow("log cleared") << two << QStringList{"clear", "add:new"} << "a\r\nщ\U0001F600";
        // Many pieces of the log's text, two-, three- and four-byte letters
        // on both sides of each border between them.
        QStringList many;
        QStringList lines;
        for (int i = 0; i < 3000; ++i) {
            const QString line = QStringLiteral("ё%1 \u20AC\U0001F600 ").arg(i) + QString(40 + i % 50, QChar(0x0436));
            many << "add:" + line;
            lines << line;
        }
        QTest::newRow("many pieces, then typing and clear")
            << many << QStringList{"type:я\n", "clear", "add:after"} << lines.join(QStringLiteral("\r\n"));
    }

    void clipboardKeepsTheLogAsItWasAtCopy()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, clipboard);
        for (const QString& step : before)
            RunStep(*window, step);
        QTest::mouseClick(window->Button4, Qt::LeftButton);
        for (const QString& step : after)
            RunStep(*window, step);

        const QMimeData* const data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
        // Asked twice, as two pastes ask: the same bytes each time.
        QCOMPARE(data->data(QStringLiteral("text/plain")), clipboard.toUtf8());
        QCOMPARE(data->data(QStringLiteral("text/plain")), clipboard.toUtf8());
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);

        // A paste into the log takes the same text, CR LF as one break.
        window->Log->clear();
        QTest::keyClick(window->Log, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window->Log->toPlainText(), QString(clipboard).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }

    void linesFromAnotherThreadArriveInOrder()
    {
        constexpr int Count = 2000;
        window->AddToLog("before");
        std::thread worker([&] {
            for (int i = 0; i < Count; ++i)
                Form1->AddToLog("worker " + std::to_string(i));
        });
        worker.join();
        // Handed over, not appended on the worker's thread.
        QCOMPARE(LogLines(*window), QStringList{"before"});

        QTRY_COMPARE_WITH_TIMEOUT(LogLines(*window).size(), Count + 1, 30000);
        QStringList expected{"before"};
        for (int i = 0; i < Count; ++i)
            expected << QStringLiteral("worker %1").arg(i);
        QCOMPARE(LogLines(*window), expected);
    }

    // A line written on the window's thread while another thread's line is
    // still on its way lands after it: lines keep the order they arose in.
    void windowLineKeepsItsPlaceAmongOtherThreadsLines()
    {
        std::thread worker([] { Form1->AddToLog("worker 1"); });
        worker.join();
        window->AddToLog("window");
        std::thread later([] { Form1->AddToLog("worker 2"); });
        later.join();
        QTRY_COMPARE_WITH_TIMEOUT(LogLines(*window).size(), 3, 30000);
        QCOMPARE(LogLines(*window), (QStringList{"worker 1", "window", "worker 2"}));
    }
};

QTEST_MAIN(LogPaneTest)
#include "LogPaneTest.moc"
