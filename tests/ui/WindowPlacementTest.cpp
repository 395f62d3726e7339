// Where the window comes up: centred on a screen it fits, and with its
// title bar on the screen when it is larger than the screen (a scale factor
// of 2 on a small screen). CTest runs it at both scales.

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "ui/Unit1.h"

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
};

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
