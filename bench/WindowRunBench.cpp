// A whole run from the window: the time from the start button to the closing
// line, and how late the progress display's ticks and a probe timer of the
// window's thread came meanwhile (whether the window answered), also when a
// run writes far more log lines than the window shows at once; and the
// window's memory: idle, at its peak during the run, and at its peak once
// the log has been put on the clipboard (Копировать), beside the log's text.
//   window_run_bench SOURCE TARGET

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "copyrun/RunState.h"
#include "ui/qt/LogPane.h"
#include "ui/qt/Unit1.h"

namespace {

// Calls `onEnabled` when the watched button becomes enabled again.
class EnabledWatcher : public QObject {
public:
    explicit EnabledWatcher(std::function<void()> onEnabled)
        : onEnabled_(std::move(onEnabled))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            auto* button = static_cast<QPushButton*>(watched);
            if (!button->isEnabled())
                sawDisabled_ = true;
            else if (sawDisabled_)
                onEnabled_();
        }
        return false;
    }

private:
    std::function<void()> onEnabled_;
    bool sawDisabled_ = false;
};

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when unknown.
long StatusKib(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field + ":"))
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

// The log's text as Копировать gives it: UTF-8, CR LF between lines.
long long LogTextBytes(const LogText& log)
{
    return log.size() + log.lineCount() - 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_run_bench SOURCE TARGET\n");
        return 64;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TForm1 form;
    form.show();
    form.SrcDir->setText(QString::fromLocal8Bit(argv[1]));
    form.DstDir->setText(QString::fromLocal8Bit(argv[2]));

    // Every tick is timed from the one before it; those that end during the
    // run count.
    QElapsedTimer clock, sinceTick;
    sinceTick.start();
    qint64 runMs = 0, worstLateMs = 0;
    int ticksInRun = 0;
    QObject::connect(form.Timer1, &QTimer::timeout, [&] {
        const qint64 interval = sinceTick.restart();
        if (!clock.isValid() || runMs != 0)
            return;
        ++ticksInRun;
        worstLateMs = std::max(worstLateMs, interval - form.Timer1->interval());
    });
    // A run shorter than the tick's second shows no tick; a probe every 20 ms
    // shows how late any timer of the window's thread, the tick's included,
    // could have come during the run.
    QElapsedTimer sinceProbe;
    sinceProbe.start();
    qint64 worstProbeLateMs = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 interval = sinceProbe.restart();
        if (clock.isValid() && runMs == 0)
            worstProbeLateMs = std::max(worstProbeLateMs, interval - probe.interval());
    });
    probe.start(20);

    EnabledWatcher watcher([&] {
        // The closing line was queued right behind this change; let it land.
        QTimer::singleShot(0, [&] {
            runMs = clock.elapsed();
            app.quit();
        });
    });
    form.StartBtn->installEventFilter(&watcher);
    // Started once the window has shown and drawn itself, as a person's
    // click comes: the first drawing (fonts read, glyphs made) is the
    // window's start-up, not the run's.
    long idleKib = 0;
    QTimer::singleShot(500, [&] {
        idleKib = StatusKib("VmRSS");
        clock.start();
        form.StartBtnClick();
    });
    app.exec();
    const long runPeakKib = StatusKib("VmHWM");
    form.Button4Click();  // Копировать
    const long copyPeakKib = StatusKib("VmHWM");

    std::printf("run seconds: %.3f\n", static_cast<double>(runMs) / 1000.0);
    std::printf("files counted: %d\n", static_cast<int>(ProcessedCount.load()));
    std::printf("log lines: %lld\n", static_cast<long long>(form.Log->text().lineCount()));
    std::printf("progress ticks during the run: %d\n", ticksInRun);
    std::printf("worst progress tick delay ms: %lld\n", static_cast<long long>(worstLateMs));
    std::printf("worst window timer delay ms (20 ms probe): %lld\n", static_cast<long long>(worstProbeLateMs));
    std::printf("idle KiB: %ld\n", idleKib);
    std::printf("peak KiB, run: %ld\n", runPeakKib);
    std::printf("peak KiB, run and Копировать: %ld\n", copyPeakKib);
    std::printf("log text KiB: %lld\n", LogTextBytes(form.Log->text()) / 1024);
    return 0;
}
