// The window as it comes up: every control of the form with its place, text
// and state, the frame, the fonts, the tab order, the progress label, and
// keys that must trigger nothing.

#include <cstdlib>
#include <memory>
#include <string>

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "copyrun/RunState.h"
#include "support/AnsweredBoxes.h"
#include "support/LogLines.h"
#include "support/Typing.h"
#include "ui/qt/LogPane.h"
#include "ui/qt/Unit1.h"

namespace {

// Tries each widget class in turn, since Qt has no common text getter for them. A control of
// another class, or a null pointer, gives "<no text>", which no row of controlsAtStart_data()
// expects, so the comparison there fails instead of passing by accident.
QString TextOf(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* button = qobject_cast<const QPushButton*>(control))
        return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return group->title();
    if (const auto* memo = qobject_cast<const LogPane*>(control))
        return memo->toPlainText();
    return QStringLiteral("<no text>");
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each data row,
// so every row starts with a newly built window and nothing typed or logged in one row reaches the
// next. The _data slots fill the table that the slot of the same name reads with QFETCH.
class FormTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The boxes are in place before the window exists, so they also cover whatever its
        // constructor does.
        boxes = std::make_unique<AnsweredBoxes>();
        // Started before the window is built, so the measured time is never shorter than the time
        // Timer1 has been running. A slow constructor can only lengthen it, which keeps the lower
        // bound in the progress label test valid.
        sinceConstruction.start();
        window = std::make_unique<TForm1>();
    }

    void cleanup()
    {
        // The window goes first, while the boxes are still there for anything its destructor does.
        window.reset();
        boxes.reset();
    }

    void form1PointsAtTheWindow()
    {
        // init() does not assign Form1 itself, so this holds only if building the window sets the
        // global.
        QCOMPARE(Form1, window.get());
        QVERIFY(window->SrcPath.empty());
        QVERIFY(window->DstPath.empty());
    }

    // The row name is also the object name by which controlsAtStart() finds the control, so it
    // must match exactly. Geometry is relative to the parent. For labels only the top and one side
    // edge of the rectangle are compared; its width matters only for the right edge of a
    // right-aligned label.
    void controlsAtStart_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");

        // Hides the member of the same name inside this function. The rows need only a parent
        // name, and controlsAtStart() maps the real window to this same string.
        const QString window = QStringLiteral("TForm1");
        // clang-format off
        QTest::newRow("Label1") << "QLabel" << window << QRect(8, 8, 88, 13) << "Откуда (каталог):" << true;
        QTest::newRow("Label2") << "QLabel" << window << QRect(8, 40, 76, 13) << "Куда (каталог):" << true;
        QTest::newRow("ResultLabel") << "QLabel" << window << QRect(216, 120, 113, 13) << "Результаты см. здесь" << true;
        QTest::newRow("Label3") << "QLabel" << window << QRect(40, 240, 22, 13) << "Лог:" << true;
        QTest::newRow("Label4") << "QLabel" << window << QRect(8, 72, 385, 13)
                                << "Максимальная длина имён файлов-результатов (не учитывая расширение):" << true;
        QTest::newRow("Label5") << "QLabel" << window << QRect(80, 96, 50, 13) << "символов" << true;
        QTest::newRow("Log") << "LogPane" << window << QRect(96, 232, 585, 161) << "" << true;
        QTest::newRow("GroupBox1") << "QGroupBox" << window << QRect(8, 400, 673, 49) << "Тесты преобразователя"
                                   << true;
        // Placed relative to GroupBox1, which sits at (8, 400), so in window coordinates this box
        // starts at (16, 416).
        QTest::newRow("TestFilename") << "QLineEdit" << "GroupBox1" << QRect(8, 16, 185, 21) << "" << true;
        QTest::newRow("Button1") << "QPushButton" << "GroupBox1" << QRect(200, 16, 73, 25) << "Преобр." << true;
        QTest::newRow("SrcDir") << "QLineEdit" << window << QRect(104, 8, 561, 24) << "" << true;
        QTest::newRow("DstDir") << "QLineEdit" << window << QRect(104, 40, 561, 24) << "" << true;
        QTest::newRow("StartBtn") << "QPushButton" << window << QRect(8, 120, 97, 57) << "Вперёд! >>" << true;
        // The only control that starts disabled.
        QTest::newRow("Button2") << "QPushButton" << window << QRect(112, 120, 97, 57) << "!!! СТОП !!!" << false;
        QTest::newRow("Button3") << "QPushButton" << window << QRect(8, 264, 75, 25) << "Очистить" << true;
        QTest::newRow("Button4") << "QPushButton" << window << QRect(8, 304, 75, 25) << "Копировать" << true;
        QTest::newRow("MaxFNameEdit") << "QLineEdit" << window << QRect(8, 88, 65, 21) << "50" << true;
        // clang-format on
    }

    void controlsAtStart()
    {
        QFETCH(QString, className);
        QFETCH(QString, parentName);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, enabled);

        // isVisible() is true only once the window itself is shown, so the check below depends on
        // this call.
        window->show();
        // The search is recursive, so it also finds the two controls inside GroupBox1.
        const auto* control = window->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(control);
        // Compares the exact class name; a subclass with its own Q_OBJECT would fail here even
        // though a cast would accept it.
        QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
        const QObject* parent = control->parent();
        // The window is recognised by its address, so the test does not depend on the object name
        // it carries.
        QCOMPARE(parent == window.get() ? QStringLiteral("TForm1") : parent->objectName(), parentName);
        QCOMPARE(TextOf(control), text);
        QCOMPARE(control->isEnabled(), enabled);
        QVERIFY(control->isVisible());

        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            // A label sizes itself to its caption; a right-aligned one keeps
            // its right edge, any other its left edge.
            QCOMPARE(label->size(), label->sizeHint());
            QCOMPARE(label->y(), geometry.y());
            if (label->alignment() & Qt::AlignRight)
                QCOMPARE(label->geometry().right(), geometry.right());
            else
                QCOMPARE(label->x(), geometry.x());
            QVERIFY(!label->autoFillBackground());
        } else {
            QCOMPARE(control->geometry(), geometry);
        }
        if (const auto* edit = qobject_cast<const QLineEdit*>(control))
            QVERIFY(!edit->isReadOnly());
    }

    // The form's layout holds only if no caption runs into its neighbour.
    void noControlOverlapsAnother()
    {
        window->show();
        // A widget's geometry is relative to its parent, so rectangles can be compared only among
        // siblings; hence one pass for the window and one for the group box. The casts give the
        // braced list a single element type.
        for (const QWidget* parent : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(window->GroupBox1)}) {
            // Deeper descendants are left out because their coordinates have another origin:
            // Button1 at (200, 16) in the group box would seem to collide with SrcDir, which spans
            // x 104 to 664 and y 8 to 31.
            const QList<QWidget*> controls = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            // Starting j at i + 1 checks each pair once and never a control against itself.
            for (qsizetype i = 0; i < controls.size(); ++i)
                for (qsizetype j = i + 1; j < controls.size(); ++j)
                    QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                             qPrintable(controls[i]->objectName() + " overlaps " + controls[j]->objectName()));
        }
    }

    void rightAlignedLogLabel()
    {
        QVERIFY(window->Label3->alignment() & Qt::AlignRight);
        // QRect::right() is the last pixel inside, x + width - 1, so the expected edge is 61 and
        // not 62.
        QCOMPARE(window->Label3->geometry().right(), 40 + 22 - 1);
    }

    void windowFrame()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Kalvorin - переименователь файлов для Web"));
        QCOMPARE(window->size(), QSize(688, 457));
        // Minimum and maximum equal to the size mean the user cannot resize the window, which the
        // fixed control positions rely on.
        QCOMPARE(window->minimumSize(), QSize(688, 457));
        QCOMPARE(window->maximumSize(), QSize(688, 457));
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window->backgroundRole(), QPalette::Button);
        QVERIFY(window->autoFillBackground());
    }

    // Centred as the window is placed, before the desktop has put a frame
    // around it: off by no more than that frame.
    void centredOnTheDesktop()
    {
        window->show();
        // geometry() leaves out the window frame, so this measures how far the centre of the
        // client area is from the centre of the screen.
        const QPoint off = window->geometry().center() - QGuiApplication::primaryScreen()->geometry().center();
        // Without a frame this is zero and the centres must match exactly. With a frame adding 2
        // by 30 pixels, the window may be off by up to 2 across and 30 down.
        const QSize frame = window->frameGeometry().size() - window->geometry().size();
        QVERIFY2(std::abs(off.x()) <= frame.width() && std::abs(off.y()) <= frame.height(),
                 qPrintable(QStringLiteral("off by %1, %2").arg(off.x()).arg(off.y())));
    }

    void fonts()
    {
        window->show();
        QCOMPARE(window->font().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        QCOMPARE(window->font().pixelSize(), 11);
        QVERIFY(!QFontInfo(window->font()).fixedPitch());
        for (const QLineEdit* path : {window->SrcDir, window->DstDir}) {
            QCOMPARE(path->font().pixelSize(), 13);
            // Every letter as wide as any other; fontconfig does not mark
            // every monospaced face so (Noto Sans Mono), which QFontInfo
            // would read.
            const QFontMetrics metrics(path->font());
            // A narrow and a wide letter differ clearly in a proportional font, so equal advances
            // show a monospaced one.
            QCOMPARE(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
        }
        // These controls must carry the window's font unchanged; the two path boxes, checked
        // above, are the exceptions.
        for (const QWidget* control :
             {static_cast<QWidget*>(window->Log), static_cast<QWidget*>(window->Label4),
              static_cast<QWidget*>(window->GroupBox1), static_cast<QWidget*>(window->TestFilename),
              static_cast<QWidget*>(window->Button1), static_cast<QWidget*>(window->MaxFNameEdit)})
            QVERIFY2(control->font() == window->font(), qPrintable(control->objectName()));
    }

    void logPaneSettings()
    {
        LogPane* log = window->Log;
        QCOMPARE(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Without this, Tab would be typed into the log, and tabOrder(), which starts from the
        // log, could not leave it.
        QVERIFY(log->tabChangesFocus());
        // A line wider than the pane wraps at the pane's width: its end is
        // on a row below its start, inside the pane.
        window->AddToLog(std::string(400, 'w'));
        // The position just past the last character, so this rectangle marks the end of the
        // wrapped line.
        const QRect end = log->rectAt(log->text().size());
        QVERIFY(end.top() > log->rectAt(0).top());
        QVERIFY(end.right() < log->viewport()->width());
        // Not read-only: what the user types goes in.
        log->setSelection(log->text().size(), log->text().size());
        // The text before was all "w", so ending in "wx" shows both that the key was accepted and
        // that it landed directly after the last logged character.
        TypeText(log, QStringLiteral("x"));
        QVERIFY(log->toPlainText().endsWith(QLatin1String("wx")));
    }

    void tabOrder_data()
    {
        // The order list also sets how many times Tab is pressed: 9 when idle, 10 with the stop
        // button enabled. Ending in Log, where the walk begins, it proves that the cycle closes.
        QTest::addColumn<bool>("stopEnabled");
        QTest::addColumn<QStringList>("order");
        // clang-format off
        QTest::newRow("idle: the stop button is skipped")
            << false
            << QStringList{"TestFilename", "Button1", "SrcDir", "DstDir", "StartBtn",
                           "Button3", "Button4", "MaxFNameEdit", "Log"};
        QTest::newRow("running: the stop button takes its turn")
            << true
            << QStringList{"TestFilename", "Button1", "SrcDir", "DstDir", "StartBtn",
                           "Button2", "Button3", "Button4", "MaxFNameEdit", "Log"};
        // clang-format on
    }

    void tabOrder()
    {
        QFETCH(bool, stopEnabled);
        QFETCH(QStringList, order);

        window->Button2->setEnabled(stopEnabled);
        window->show();
        // Focus belongs to the active window. Until this one is active, focusWidget() may be null,
        // and the key clicks below would have no target.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->Log->setFocus();
        QCOMPARE(QApplication::focusWidget(), window->Log);
        QStringList visited;
        for (qsizetype i = 0; i < order.size(); ++i) {
            // Each Tab goes to whichever control has the focus now, so the walk follows the real
            // chain and not the expected list.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, order);
    }

    void progressLabelBeforeAndAfterTheFirstTick()
    {
        // The count is a global that outlives the window, so it is set before the first tick can
        // read it.
        ProcessedCount = 0;
        // The starting caption is still there because timers fire only from the event loop, which
        // has not run yet in this test.
        QCOMPARE(window->ResultLabel->text(), QStringLiteral("Результаты см. здесь"));
        QCOMPARE(window->Timer1->interval(), 1000);
        QVERIFY(window->Timer1->isActive());

        // The retrying comparison runs the event loop while it waits, and that lets the timer
        // tick. The 10 seconds are only an upper limit for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(window->ResultLabel->text(), QStringLiteral("Обработано файлов: 0"), 10000);
        // About a second, give or take a coarse timer's slack.
        QVERIFY(sinceConstruction.elapsed() >= 900);
        // The new caption has another length, so the label must have been resized along with its
        // text.
        QCOMPARE(window->ResultLabel->size(), window->ResultLabel->sizeHint());

        ProcessedCount = 1234;
        // Passes only if later ticks read the count again; the number is shown without digit
        // grouping.
        QTRY_COMPARE_WITH_TIMEOUT(window->ResultLabel->text(), QStringLiteral("Обработано файлов: 1234"), 10000);
        QCOMPARE(window->ResultLabel->size(), window->ResultLabel->sizeHint());
        // Leaves the global at zero for later tests. A failed check returns before this line, but
        // this test also sets the count itself at its start.
        ProcessedCount = 0;
    }

    void keysTriggerNoButton_data()
    {
        QTest::addColumn<QString>("editName");
        QTest::addColumn<int>("key");
        // Key_Return is the main Enter key and Key_Enter the one on the keypad; Qt reports them as
        // different keys, so each needs its own row.
        QTest::newRow("Enter in TestFilename") << "TestFilename" << int(Qt::Key_Return);
        QTest::newRow("keypad Enter in TestFilename") << "TestFilename" << int(Qt::Key_Enter);
        QTest::newRow("Escape in TestFilename") << "TestFilename" << int(Qt::Key_Escape);
        QTest::newRow("Enter in SrcDir") << "SrcDir" << int(Qt::Key_Return);
        QTest::newRow("Enter in DstDir") << "DstDir" << int(Qt::Key_Return);
        QTest::newRow("Enter in MaxFNameEdit") << "MaxFNameEdit" << int(Qt::Key_Return);
        QTest::newRow("Escape in MaxFNameEdit") << "MaxFNameEdit" << int(Qt::Key_Escape);
    }

    // No button is a default or cancel button: a key in an edit box converts
    // nothing and starts nothing.
    void keysTriggerNoButton()
    {
        QFETCH(QString, editName);
        QFETCH(int, key);

        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* edit = window->findChild<QLineEdit*>(editName);
        QVERIFY(edit);
        edit->setFocus();
        TypeText(edit, QStringLiteral("Щука"));
        QTest::keyClick(edit, static_cast<Qt::Key>(key));
        // Lets events queued by the key press run first, so a delayed reaction would show up in
        // the checks below.
        QCoreApplication::processEvents();

        QCOMPARE(LogLines(*window), QStringList());
        QCOMPARE(boxes->shown(), QStringList());
        // Escape must not close or hide the window either.
        QVERIFY(window->isVisible());
    }

private:
    // Declared before the window, so that if cleanup() has not released them, members destroyed in
    // reverse order still drop the window first.
    std::unique_ptr<AnsweredBoxes> boxes;
    QElapsedTimer sinceConstruction;
    // Owns the window, and through Qt's parent links its child controls; pointers taken from it
    // are dead after cleanup().
    std::unique_ptr<TForm1> window;
};

// Supplies main() with a QApplication, which widgets need. The class is declared in a .cpp file,
// so its moc output has to be included after it.
QTEST_MAIN(FormTest)
#include "FormTest.moc"
