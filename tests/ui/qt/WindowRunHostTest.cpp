// The bridge between a pass's worker and the window: changes queued in order
// without waiting, the one box waited for, and nothing reaching a window that
// is going.

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "copyrun/RunTexts.h"
#include "support/AnsweredBoxes.h"
#include "support/CoreText.h"
#include "support/LogLines.h"
#include "support/WindowTestCase.h"
#include "ui/ApplicationMessageBox.h"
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

// Holds back, and counts, every queued call that would wake the window's
// thread to carry out what a worker asked for (one stands for every change
// queued behind it); Qt's own queued calls go through.
class HeldWakeUps : public QObject {
public:
    HeldWakeUps() { QCoreApplication::instance()->installEventFilter(this); }
    ~HeldWakeUps() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::MetaCall || !receiver->inherits("QueuedChangesWaker"))
            return false;
        ++count;
        return true;
    }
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

    void workerChangesArriveInOrderAndNeverWait()
    {
        ButtonTrace trace(*window);
        std::future<void> worker = std::async(std::launch::async, [this] {
            host->AddToLog("1");
            host->SetButtonEnabled(RunButton::Start, false);
            host->SetButtonEnabled(RunButton::Stop, true);
            host->AddToLog("2");
            host->SetButtonEnabled(RunButton::Start, true);
            host->SetButtonEnabled(RunButton::Stop, false);
            host->AddToLog("3");
        });
        // The window's thread handles no event meanwhile, so a worker that
        // waited for the window would never finish.
        QCOMPARE(worker.wait_for(30s), std::future_status::ready);
        QCOMPARE(LogLines(*window), QStringList());

        QTRY_COMPARE_WITH_TIMEOUT(LogLines(*window).size(), 3, 30000);
        QCOMPARE(LogLines(*window), (QStringList{"1", "2", "3"}));
        QCOMPARE(trace.events, (QStringList{"StartBtn off after 1 lines", "Button2 on after 1 lines",
                                            "StartBtn on after 2 lines", "Button2 off after 2 lines"}));
    }

    void workerWaitsForItsBoxAndGetsTheAnswer_data()
    {
        QTest::addColumn<int>("pressed");
        QTest::newRow("Yes") << int(Id::Yes);
        QTest::newRow("No") << int(Id::No);
        QTest::newRow("OK") << int(Id::Ok);
    }

    void workerWaitsForItsBoxAndGetsTheAnswer()
    {
        QFETCH(int, pressed);
        boxes->QueueAnswer(pressed);
        std::atomic<int> answer{-1};
        std::future<void> worker;
        // The box comes up while the worker still waits for it.
        bool workerWaitedForTheBox = false;
        const MessageBoxOperation answerer = ApplicationMessageBox;
        ApplicationMessageBox = [&](const std::string& text, const std::string& caption, int flags) {
            workerWaitedForTheBox = answer == -1 && !Finished(worker);
            return answerer(text, caption, flags);
        };
        worker = std::async(std::launch::async, [&] {
            host->AddToLog("before");
            answer = host->MessageBox(CreateTargetQuestion, "/tmp/цель", Mb::IconInformation | Mb::YesNo);
            host->AddToLog("after");
        });

        QTRY_VERIFY_WITH_TIMEOUT(Finished(worker), 30000);
        ApplicationMessageBox = answerer;
        QVERIFY(workerWaitedForTheBox);
        QCOMPARE(answer.load(), pressed);
        QCOMPARE(boxes->shown(), QStringList{BoxText(AsQString(CreateTargetQuestion), "/tmp/цель", 0x44)});
        QCOMPARE(boxes->boxes().front().logBefore, QStringList{"before"});
        QTRY_COMPARE_WITH_TIMEOUT(LogLines(*window), (QStringList{"before", "after"}), 30000);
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

    void callsOnTheWindowsThreadActAtOnce()
    {
        boxes->QueueAnswer(Id::Yes);
        host->AddToLog("at once");
        host->SetButtonEnabled(RunButton::Stop, true);
        QCOMPARE(host->MessageBox("question", "caption", Mb::IconInformation | Mb::YesNo), Id::Yes);
        QCOMPARE(LogLines(*window), QStringList{"at once"});
        QVERIFY(window->Button2->isEnabled());
        QCOMPARE(boxes->shown(), QStringList{BoxText("question", "caption", 0x44)});
    }

    void detachedHostDropsEveryCall()
    {
        host->Detach();
        std::atomic<int> answer{-1};
        std::future<void> worker = std::async(std::launch::async, [&] {
            host->AddToLog("dropped");
            host->SetButtonEnabled(RunButton::Stop, true);
            answer = host->MessageBox(EmptySourceBox, ErrorCaption, Mb::IconError);
        });
        QCOMPARE(worker.wait_for(30s), std::future_status::ready);
        QCOMPARE(answer.load(), int(Id::No));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(LogLines(*window), QStringList());
        QVERIFY(!window->Button2->isEnabled());
        QCOMPARE(boxes->shown(), QStringList());
    }

    // The window goes while the worker waits for its box: the worker gets No
    // and goes on, the box never comes up, and what another thread queued
    // meanwhile never lands.
    void detachAnswersAWaitingBoxNo()
    {
        HeldWakeUps wakeUps;
        std::atomic<int> answer{-1};
        std::future<void> worker = std::async(
            std::launch::async, [&] { answer = host->MessageBox(EmptySourceBox, ErrorCaption, Mb::IconError); });
        // Should a check fail, the worker must not wait for ever.
        const auto detachAtLast = qScopeGuard([this] { host->Detach(); });
        // The box has reached the window's event queue: the worker now waits
        // for it.
        QTRY_COMPARE_WITH_TIMEOUT(wakeUps.count, 1, 30000);
        std::async(std::launch::async, [this] { host->AddToLog("queued behind the box"); }).wait();
        host->Detach();

        QCOMPARE(worker.wait_for(30s), std::future_status::ready);
        QCOMPARE(answer.load(), int(Id::No));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(boxes->shown(), QStringList());
        QCOMPARE(LogLines(*window), QStringList());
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

    // A line the window's thread writes behind a long backlog of a worker's
    // lines waits its turn, in order, rather than have the window land the
    // whole backlog at once for it.
    void windowLineBehindABacklogWaitsItsTurn()
    {
        constexpr int Lines = 20000;
        std::async(std::launch::async, [this] {
            for (int i = 0; i < Lines; ++i)
                host->AddToLog(std::to_string(i));
        }).wait();
        host->AddToLog("window");
        QVERIFY(LogLines(*window).size() < Lines);
        QTRY_COMPARE_WITH_TIMEOUT(LogLines(*window).size(), Lines + 1, 120000);
        QCOMPARE(LogLines(*window).constLast(), QStringLiteral("window"));
        QCOMPARE(LogLines(*window).at(Lines - 1), QString::number(Lines - 1));
    }

private:
    std::shared_ptr<WindowRunHost> host;
};

QTEST_MAIN(WindowRunHostTest)
#include "WindowRunHostTest.moc"
