// The Qt window's side of the queue between a pass's worker and the window
// (whose contract tests/ui/QueuedRunHostTest.cpp tests): the window's thread
// woken through Qt's event loop, the box shown on it, and batches of lines
// between the thread's other events.

#include <chrono>
#include <future>
#include <memory>

#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "copyrun/RunTexts.h"
#include "support/LogLines.h"
#include "support/WindowTestCase.h"
#include "ui/ApplicationMessageBox.h"
#include "ui/qt/LogPane.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/WindowRunHost.h"

using namespace std::chrono_literals;

namespace {

// Records each change of a button's enabled state with the number of log
// lines at that moment, so that buttons and lines can be put in one order,
// and the number the window shows with it: once its thread has finished what
// it was doing and handles its next event.
class ButtonTrace : public QObject {
public:
    explicit ButtonTrace(TForm1& window)
        : window_(window)
    {
        window.StartBtn->installEventFilter(this);
        window.Button2->installEventFilter(this);
    }

    QStringList events;
    QList<qsizetype> linesShown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            const auto* button = static_cast<QPushButton*>(watched);
            events << QStringLiteral("%1 %2 after %3 lines")
                          .arg(button->objectName(), button->isEnabled() ? "on" : "off")
                          .arg(LogLines(window_).size());
            QTimer::singleShot(0, this, [this] { linesShown << LogLines(window_).size(); });
        }
        return false;
    }

private:
    TForm1& window_;
};

bool Finished(const std::future<void>& done)
{
    return done.wait_for(0s) == std::future_status::ready;
}

}  // namespace

class WindowRunHostTest : public WindowTestCase {
    Q_OBJECT

private slots:
    void init()
    {
        WindowTestCase::init();
        host = WindowRunHost::Create(*window);
    }

    void cleanup()
    {
        host.reset();
        WindowTestCase::cleanup();
    }

    void boxIsShownOnTheWindowsThread()
    {
        QThread* shownOn = nullptr;
        ApplicationMessageBox = [&](const std::string&, const std::string&, int) {
            shownOn = QThread::currentThread();
            return Id::Ok;
        };
        std::future<void> worker =
            std::async(std::launch::async, [this] { host->MessageBox(EmptySourceBox, ErrorCaption, Mb::IconError); });
        QTRY_VERIFY_WITH_TIMEOUT(Finished(worker), 30000);
        QCOMPARE(shownOn, window->thread());
    }

    // A worker writes far more lines than the window takes at once: every
    // line lands, in order; the window's thread handles its other events
    // between batches; and the buttons change with the last line of the run.
    void manyLinesLandInBatchesBetweenOtherEvents()
    {
        constexpr int Lines = 20000;
        QStringList expected;
        for (int i = 0; i < Lines; ++i)
            expected << QString::number(i);
        expected << QStringLiteral("closing");
        ButtonTrace trace(*window);
        // Each append takes a while, as in a log slower than the pane: the
        // lines then need many batches whatever the machine's speed.
        connect(window->Log, &LogPane::textChanged, window.get(), [] { QThread::msleep(1); });
        std::future<void> worker = std::async(std::launch::async, [this] {
            for (int i = 0; i < Lines; ++i)
                host->AddToLog(std::to_string(i));
            host->SetButtonEnabled(RunButton::Stop, true);
            host->AddToLog("closing");
        });
        QCOMPARE(worker.wait_for(30s), std::future_status::ready);

        // Everything is queued now; an event posted behind the first wake-up
        // comes while the log is still filling, once a batch has landed.
        qsizetype linesAtProbe = -1;
        QTimer::singleShot(0, window.get(), [&] { linesAtProbe = LogLines(*window).size(); });
        QTRY_COMPARE_WITH_TIMEOUT(LogLines(*window).size(), Lines + 1, 120000);
        QVERIFY2(linesAtProbe > 0 && linesAtProbe < Lines, qPrintable(QString::number(linesAtProbe)));
        QCOMPARE(LogLines(*window), expected);
        QCOMPARE(trace.events, QStringList{QStringLiteral("Button2 on after %1 lines").arg(Lines)});
        // What the window shows once its thread is free after the change.
        QTRY_COMPARE_WITH_TIMEOUT(trace.linesShown.size(), 1, 30000);
        QCOMPARE(trace.linesShown, QList<qsizetype>{Lines + 1});
    }

private:
    std::shared_ptr<WindowRunHost> host;
};

QTEST_MAIN(WindowRunHostTest)
#include "WindowRunHostTest.moc"
