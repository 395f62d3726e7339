// The bridge between a pass's worker and the window: changes queued in order
// without waiting, the one box waited for, and nothing reaching a window that
// is going.

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "copyrun/RunTexts.h"
#include "support/AnsweredBoxes.h"
#include "support/CoreText.h"
#include "support/LogLines.h"
#include "support/WindowTestCase.h"
#include "ui/Unit1.h"
#include "ui/WindowRunHost.h"

using namespace std::chrono_literals;

namespace {

// Records each change of a button's enabled state with the number of log
// lines at that moment, so that buttons and lines can be put in one order.
class ButtonTrace : public QObject {
public:
    explicit ButtonTrace(TForm1& window)
        : window_(window)
    {
        // An event filter is called before the button handles the event itself, so each change is
        // noted as it happens.
        window.StartBtn->installEventFilter(this);
        window.Button2->installEventFilter(this);
    }

    QStringList events;

protected:
    // QWidget sends EnabledChange once the new state is set, so isEnabled() already gives the
    // state after the change.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            // The constructor installs the filter on the window's two buttons and nothing else, so
            // the cast needs no check.
            const auto* button = static_cast<QPushButton*>(watched);
            events << QStringLiteral("%1 %2 after %3 lines")
                          .arg(button->objectName(), button->isEnabled() ? "on" : "off")
                          .arg(LogLines(window_).size());
        }
        // Returning false passes the event on, so the buttons behave as they do without the trace.
        return false;
    }

private:
    TForm1& window_;
};

// A wait of zero reads the state without blocking, so the QTRY macros can call this again and
// again and handle the window's events in between.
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
        // The base class goes first because the host is built on *window.
        WindowTestCase::init();
        host = std::make_shared<WindowRunHost>(*window);
    }

    void cleanup()
    {
        // The host goes before the base class cleans up, in the reverse order of init().
        host.reset();
        WindowTestCase::cleanup();
    }

    void workerChangesArriveInOrderAndNeverWait()
    {
        ButtonTrace trace(*window);
        // The future of std::async waits for the worker in its destructor, so the trace, declared
        // before it, outlives the worker's calls even when a check ends the test early.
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
        // The worker is done, yet the log is empty: its changes lie in this thread's event queue
        // until events are handled.
        QCOMPARE(LogLines(*window), QStringList());

        // This wait runs the event loop. "3" is the worker's last call, so once it is in the log,
        // changes applied in order have all arrived.
        QTRY_COMPARE_WITH_TIMEOUT(LogLines(*window).size(), 3, 30000);
        QCOMPARE(LogLines(*window), (QStringList{"1", "2", "3"}));
        // Both first changes were made between "1" and "2", when the log had one line, and both
        // later ones between "2" and "3", when it had two.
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
        // -1 means that no answer has come yet.
        std::atomic<int> answer{-1};
        std::future<void> worker = std::async(std::launch::async, [&] {
            host->AddToLog("before");
            answer = host->MessageBox(CreateTargetQuestion, "/tmp/цель", Mb::IconInformation | Mb::YesNo);
            host->AddToLog("after");
        });
        // The worker waits until the window's thread has shown the box.
        QVERIFY(worker.wait_for(200ms) == std::future_status::timeout);
        // The wait above handled no events, so the box cannot have come up and the call to
        // MessageBox is still waiting.
        QCOMPARE(answer.load(), -1);

        // The events handled here bring up the box. A plain wait on the future would leave both
        // threads waiting for each other.
        QTRY_VERIFY_WITH_TIMEOUT(Finished(worker), 30000);
        QCOMPARE(answer.load(), pressed);
        // 0x44 is the number of the flags the worker passed, pinned here as it reaches the box.
        QCOMPARE(boxes->shown(), QStringList{BoxText(AsQString(CreateTargetQuestion), "/tmp/цель", 0x44)});
        // "before" was queued ahead of the box, so it is in the log when the box comes up, and
        // "after" is not.
        QCOMPARE(boxes->boxes().front().logBefore, QStringList{"before"});
        // The worker may finish before its last line is applied, so the log needs a wait of its
        // own.
        QTRY_COMPARE_WITH_TIMEOUT(LogLines(*window), (QStringList{"before", "after"}), 30000);
    }

    void boxIsShownOnTheWindowsThread()
    {
        QThread* shownOn = nullptr;
        // This stands in for the box: it notes the thread it is called on and answers at once, so
        // no answer is queued.
        ApplicationMessageBox = [&](const std::string&, const std::string&, int) {
            shownOn = QThread::currentThread();
            return Id::Ok;
        };
        std::future<void> worker = std::async(std::launch::async, [this] {
            host->MessageBox(EmptySourceBox, ErrorCaption, Mb::IconError);
        });
        QTRY_VERIFY_WITH_TIMEOUT(Finished(worker), 30000);
        QCOMPARE(shownOn, window->thread());
    }

    // No event is handled between the calls and the checks, so a change that was merely queued
    // would be missed. A box that waited for this thread's own queue would hang.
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
        // No is the answer although the flags ask for no Yes and No buttons.
        QCOMPARE(answer.load(), int(Id::No));
        // Handles events for a while, so that a call queued in spite of Detach() would show up in
        // the checks below.
        QTest::qWait(50);
        QCOMPARE(LogLines(*window), QStringList());
        // The form starts with Button2 disabled, so an enabled button would mean that the call got
        // through.
        QVERIFY(!window->Button2->isEnabled());
        QCOMPARE(boxes->shown(), QStringList());
    }

    // The window goes while the worker waits for its box: the worker gets No
    // and goes on, and the box never comes up.
    void detachAnswersAWaitingBoxNo()
    {
        std::atomic<bool> asking{false};
        std::atomic<int> answer{-1};
        std::future<void> worker = std::async(std::launch::async, [&] {
            host->AddToLog("queued before the box");
            asking = true;
            answer = host->MessageBox(EmptySourceBox, ErrorCaption, Mb::IconError);
        });
        while (!asking)
            std::this_thread::yield();
        // The flag is set just before the call, so the pause gives the worker time to begin
        // waiting. Sleeping handles no events, which keeps the box and the queued line pending.
        std::this_thread::sleep_for(100ms);
        host->Detach();

        QCOMPARE(worker.wait_for(30s), std::future_status::ready);
        QCOMPARE(answer.load(), int(Id::No));
        QTest::qWait(50);
        QCOMPARE(boxes->shown(), QStringList());
        // The line was queued while the host was still attached, and is dropped all the same.
        QCOMPARE(LogLines(*window), QStringList());
    }

private:
    std::shared_ptr<WindowRunHost> host;
};

QTEST_MAIN(WindowRunHostTest)
#include "WindowRunHostTest.moc"
