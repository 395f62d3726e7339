// Where the window comes up: centred on a screen it fits, and with its
// title bar on the screen when the form is larger than the screen (a scale
// factor of 2 on a small screen), where the window fits the screen and
// scrolls to every control. CTest runs it at both scales.

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include "ui/qt/LogPane.h"
#include "ui/qt/Unit1.h"

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void titleBarOnTheScreen()
    {
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect screen = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        qInfo() << "screen" << screen << "window" << frame;

        QVERIFY(screen.contains(frame.topLeft()));
        // The frame is not known before the window shows; centring may miss
        // by its width.
        const int slack = qMax(frame.width() - window.width(), frame.height() - window.height()) + 1;
        if (screen.width() >= frame.width())
            QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= slack);
        else
            QCOMPARE(frame.left(), screen.left());
        if (screen.height() >= frame.height())
            QVERIFY(qAbs(frame.center().y() - screen.center().y()) <= slack);
        else
            QCOMPARE(frame.top(), screen.top());
    }

    // Every control can be brought into sight inside the screen: the window
    // fits the screen, and scrolls where the form does not.
    void everyControlReachableOnTheScreen()
    {
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect screen = window.screen()->availableGeometry();
        QVERIFY2(screen.contains(window.frameGeometry()), qPrintable(QStringLiteral("window %1x%2 on a screen of %3x%4")
                                                                         .arg(window.frameGeometry().width())
                                                                         .arg(window.frameGeometry().height())
                                                                         .arg(screen.width())
                                                                         .arg(screen.height())));
        auto* const scroll = window.findChild<QScrollArea*>();
        for (QWidget* const control : {static_cast<QWidget*>(window.SrcDir), static_cast<QWidget*>(window.StartBtn),
                                       static_cast<QWidget*>(window.Log), static_cast<QWidget*>(window.TestFilename),
                                       static_cast<QWidget*>(window.Button1)}) {
            if (scroll) {
                const QRect onPage(control->mapTo(scroll->widget(), QPoint(0, 0)), control->size());
                scroll->ensureVisible(onPage.center().x(), onPage.center().y(), onPage.width() / 2 + 1,
                                      onPage.height() / 2 + 1);
            }
            // In sight: the whole of its height, and of its width as much as
            // the window shows.
            const QRect shown =
                scroll ? QRect(scroll->viewport()->mapTo(&window, QPoint(0, 0)), scroll->viewport()->size())
                       : window.rect();
            const QRect inSight = QRect(control->mapTo(&window, QPoint(0, 0)), control->size()) & shown;
            QVERIFY2(inSight.height() == control->height() &&
                         inSight.width() >= std::min(control->width(), shown.width() / 2),
                     qPrintable(control->objectName()));
            QVERIFY2(screen.contains(inSight.translated(window.mapToGlobal(QPoint(0, 0)))),
                     qPrintable(control->objectName()));
        }
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
