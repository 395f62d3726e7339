// Whole copy runs from the window, on real temporary directories: typing the
// paths and pressing start, the buttons during and after, the stop button,
// every refusal with its boxes and lines, and closing the window mid-run.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "copyrun/PassControl.h"
#include "copyrun/PassThread.h"
#include "copyrun/RunHost.h"
#include "copyrun/RunStart.h"
#include "copyrun/RunState.h"
#include "copyrun/RunTexts.h"
#include "support/AnsweredBoxes.h"
#include "support/CoreText.h"
#include "support/LogLines.h"
#include "support/Typing.h"
#include "support/WindowTestCase.h"
#include "tests/support/GatedFileSystem.h"
#include "tests/support/PassLines.h"
#include "tests/support/posix/StallingMount.h"
#include "ui/ApplicationMessageBox.h"
#include "ui/qt/Unit1.h"

using namespace std::chrono_literals;

namespace {

const QString BeginLine = AsQString(PreparingLine);
const QString Closing = AsQString(ClosingLine);

// Creates or overwrites the file. A failed check returns from this helper only: the test is marked
// as failed, but the caller goes on with its next line.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every file of a directory by name, with its content.
QMap<QString, QByteArray> FilesIn(const QString& dir)
{
    // Keyed by name, so comparisons do not depend on the order in which the directory lists its
    // entries. Hidden files are included, so a leftover with a leading dot would show up as well.
    QMap<QString, QByteArray> files;
    for (const QFileInfo& entry : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(entry.filePath());
        // A file that cannot be opened stays in the map with a marker, so the comparison fails on
        // it instead of missing it.
        files[entry.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

// The lines before a pass over `src` into `dst`, both as typed.
QStringList HeaderLines(const QString& src, const QString& dst)
{
    // The run adds a slash to each path as typed, and its header names the paths in that form. The
    // tests take the first six log lines for this header.
    return AsQStringList(RunHeader((src + "/").toStdString(), (dst + "/").toStdString()));
}

}  // namespace

// Each test gets a fresh source directory, a path for the target, a gate that can hold a copy, and
// the window. The copying is done by a worker thread while the test's own thread runs the window,
// so results of a pass are awaited with the QTRY macros, which keep the event loop turning. What
// the click does itself, such as refusals and their boxes, is checked directly after it.
class WindowCopyRunTest : public WindowTestCase {
    Q_OBJECT

private slots:
    // Hides the base class's slot of the same name, so the base has to be called by hand. The
    // target directory is only named here, not created: some tests need it missing, and the others
    // make it themselves.
    void init()
    {
        temp = std::make_unique<QTemporaryDir>();
        QVERIFY(temp->isValid());
        src = temp->filePath(QStringLiteral("Источник"));
        dst = temp->filePath(QStringLiteral("цель"));
        QVERIFY(QDir().mkdir(src));
        gate = std::make_unique<GatedFileSystem>();
        WindowTestCase::init();
    }

    // No pass may outlive its test: the gate and the window go with it.
    void cleanup()
    {
        // The gate opens first, because a pass still held there could not end and the wait below
        // would run out.
        gate->Open();
        // Some tests have already destroyed the window themselves.
        if (window)
            window->DetachRunHost();
        // If the pass does not end in time, this returns before the gate and the directory are
        // destroyed, as the pass could still be using them.
        QVERIFY(EndPassForExit(30s));
        WindowTestCase::cleanup();
        // The gate goes after the window, whose RunOptions may still point to it.
        gate.reset();
        temp.reset();
    }

    void wholeRunFromTypingThePathsToTheClosingLine()
    {
        QVERIFY(QDir().mkdir(dst));
        WriteFile(src + "/Отчёт за 2011.TXT", "report");
        WriteFile(src + "/My File.doc", "doc");
        WriteFile(src + "/.hidden", "hidden");
        QVERIFY(QDir().mkdir(src + "/Фото"));
        WriteFile(src + "/Фото/inner.txt", "inner");

        TypeText(window->SrcDir, src);
        TypeText(window->DstDir, dst);
        QTest::mouseClick(window->StartBtn, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(LogLines(*window).constLast(), Closing, 30000);

        // The log is six header lines, the pass's own lines, and the closing line. Taking size - 7
        // lines from index 6 leaves the middle part: here 11 lines in all give 4.
        const QStringList lines = LogLines(*window);
        QCOMPARE(lines.mid(0, 6), HeaderLines(src, dst));
        // The pass's own lines come in the file system's order.
        QStringList passLines = lines.mid(6, lines.size() - 7);
        passLines.sort();
        // "." and ".." are reported like the real subdirectory, and a hidden file is reported
        // instead of copied. The two copied files add no line of their own.
        QStringList expected =
            AsQStringList({DirectoryLine("."), DirectoryLine(".."), DirectoryLine("Фото"), HiddenLine(".hidden")});
        expected.sort();
        QCOMPARE(passLines, expected);

        // Names are transliterated and put in lower case, with spaces turned into "_"; the content
        // stays as it was. inner.txt is absent because subdirectories are not entered.
        const QMap<QString, QByteArray> copied{{"otchjot_za_2011.txt", "report"}, {"my_file.doc", "doc"}};
        QCOMPARE(FilesIn(dst), copied);
        QCOMPARE(window->SrcPath, (src + "/").toStdString());
        QCOMPARE(window->DstPath, (dst + "/").toStdString());
        QVERIFY(window->StartBtn->isEnabled());
        QVERIFY(!window->Button2->isEnabled());
        // The label is polled on its own, as it need not be up to date at the moment the closing
        // line appears.
        QTRY_COMPARE_WITH_TIMEOUT(window->ResultLabel->text(), QStringLiteral("Обработано файлов: 2"), 10000);
        QCOMPARE(boxes->shown(), QStringList());
    }

    // The window's --jobs: a run with files in flight logs and copies what
    // a run of one file at a time does, names that clash among themselves
    // and with a file the target holds included.
    void filesInFlightGiveTheLogAndCopiesOfOneAtATime()
    {
        // Both names of a pair convert to the same one: "Фото 0.jpg" and "Фото_0.jpg" both want
        // foto_0.jpg. For i = 0 the target holds that name already, so three files compete for it.
        for (int i = 0; i < 6; ++i) {
            WriteFile(src + QStringLiteral("/Фото %1.jpg").arg(i), "space " + QByteArray::number(i));
            WriteFile(src + QStringLiteral("/Фото_%1.jpg").arg(i), "underscore " + QByteArray::number(i));
        }
        TypeText(window->SrcDir, src);
        TypeText(window->DstDir, dst);
        QList<QStringList> logs;
        QList<QMap<QString, QByteArray>> copies;
        for (const std::size_t jobs : {1, 4}) {
            // Both runs must start from the same target, or the copies of the first would change
            // the names given in the second.
            QVERIFY(QDir(dst).removeRecursively());
            QVERIFY(QDir().mkdir(dst));
            WriteFile(dst + "/foto_0.jpg", "there before");
            window->RunOptions.jobs = jobs;
            // The log is not cleared between runs, so this marks where the lines of the coming run
            // begin.
            const qsizetype before = LogLines(*window).size();
            QTest::mouseClick(window->StartBtn, Qt::LeftButton);
            // In the second round the last line is already the first run's closing line. The size
            // check keeps that old line from passing for the end of the new run.
            QTRY_VERIFY_WITH_TIMEOUT(LogLines(*window).size() > before + 1 && LogLines(*window).constLast() == Closing,
                                     30000);
            logs.append(LogLines(*window).mid(before));
            copies.append(FilesIn(dst));
            // The start button may come back a little later than the closing line, and a click on
            // a disabled button would be lost.
            QTRY_VERIFY_WITH_TIMEOUT(window->StartBtn->isEnabled(), 10000);
        }
        // The lists are compared unsorted, so the lines must agree in order as well as in content.
        QCOMPARE(logs[1], logs[0]);
        QCOMPARE(copies[1], copies[0]);
        // Six pairs make 12 copies, and the file that was there before makes 13: no clash loses a
        // file or overwrites one.
        QCOMPARE(copies[0].size(), 13);
        QCOMPARE(copies[0].value("foto_0.jpg"), QByteArray("there before"));
        QCOMPARE(boxes->shown(), QStringList());
    }

    // "~" in a path box is the home folder, as in a shell; once the run
    // starts, the boxes show the paths it takes.
    void homeFolderInThePathBoxes()
    {
        QVERIFY(QDir().mkdir(dst));
        WriteFile(src + "/Фото.JPG", "photo");
        const QByteArray home = qgetenv("HOME");
        // The environment belongs to the whole process, and a failed check returns early, so the
        // old value is put back by a guard and not by a last line of the test.
        const auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });
        qputenv("HOME", QFile::encodeName(temp->path()));

        TypeText(window->SrcDir, QStringLiteral("~/Источник"));
        TypeText(window->DstDir, QStringLiteral("~/цель"));
        QTest::mouseClick(window->StartBtn, Qt::LeftButton);
        // Checked without waiting: the boxes must already show the expanded paths when the click
        // returns.
        QCOMPARE(window->SrcDir->text(), src);
        QCOMPARE(window->DstDir->text(), dst);
        QTRY_COMPARE_WITH_TIMEOUT(LogLines(*window).constLast(), Closing, 30000);
        QCOMPARE(LogLines(*window).mid(0, 6), HeaderLines(src, dst));
        QCOMPARE(FilesIn(dst), (QMap<QString, QByteArray>{{"foto.jpg", "photo"}}));
        QCOMPARE(boxes->shown(), QStringList());
    }

    void runningStateSecondClickAndStop()
    {
        QVERIFY(QDir().mkdir(dst));
        // With three files, two are still uncopied while the first is held, so a stop that came
        // too late would show as extra copies.
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            WriteFile(src + "/" + name, name);
        StartGatedRun();

        // Running: start disabled, stop enabled, everything else usable.
        QTRY_VERIFY_WITH_TIMEOUT(!window->StartBtn->isEnabled() && window->Button2->isEnabled(), 30000);
        for (const QWidget* control : {static_cast<QWidget*>(window->Button1), static_cast<QWidget*>(window->Button3),
                                       static_cast<QWidget*>(window->Button4), static_cast<QWidget*>(window->SrcDir)})
            QVERIFY(control->isEnabled());

        // A second start launches nothing and writes nothing.
        const QStringList before = LogLines(*window);
        // The handler is called directly because the disabled button would ignore a mouse click,
        // and the handler's own check would go untested.
        window->StartBtnClick();
        // Lines still waiting in the event queue are delivered first, so that they would show in
        // the comparison.
        QCoreApplication::processEvents();
        QCOMPARE(LogLines(*window), before);

        QTest::mouseClick(window->Button2, Qt::LeftButton);
        // The press itself clears the flag, while the copy is still held. The gate opens only
        // afterwards, so the pass cannot take a second file before it finds the flag cleared.
        QVERIFY(!WorkRunning);
        gate->Open();
        QTRY_COMPARE_WITH_TIMEOUT(LogLines(*window).constLast(), Closing, 30000);

        // The file in hand was finished; no further entry was read.
        QCOMPARE(FilesIn(dst).size(), 1);
        QCOMPARE(ProcessedCount.load(), 1);
        QVERIFY(window->StartBtn->isEnabled());
        QVERIFY(!window->Button2->isEnabled());
        QCOMPARE(boxes->shown(), QStringList());
    }

    // Only the first press counts; presses after the pass has ended change
    // nothing, not even the next run.
    void stopPressedRepeatedly()
    {
        QVERIFY(QDir().mkdir(dst));
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            WriteFile(src + "/" + name, name);
        StartGatedRun();
        QTRY_VERIFY_WITH_TIMEOUT(window->Button2->isEnabled(), 30000);
        // The first press comes while the copy is held, and the two after it must add nothing: one
        // closing line and one copied file are expected below.
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(window->Button2, Qt::LeftButton);
        gate->Open();
        QTRY_COMPARE_WITH_TIMEOUT(LogLines(*window).constLast(), Closing, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(window->StartBtn->isEnabled(), 30000);

        const QStringList afterStop = LogLines(*window);
        QCOMPARE(afterStop.count(Closing), 1);
        QCOMPARE(FilesIn(dst).size(), 1);
        // The mouse click meets a disabled button; the two direct calls reach the handler itself,
        // which must do nothing once no pass is running.
        QTest::mouseClick(window->Button2, Qt::LeftButton);
        window->Button2Click();
        window->Button2Click();
        QCoreApplication::processEvents();
        QCOMPARE(LogLines(*window), afterStop);
        QVERIFY(window->StartBtn->isEnabled());
        QVERIFY(!window->Button2->isEnabled());

        // The next run goes through: each of the three files copied once more.
        window->RunOptions.files = &SystemFileSystem();
        // This run uses the real file system, since the change of RunOptions.files above takes the
        // gate out of its way.
        QTest::mouseClick(window->StartBtn, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(LogLines(*window).count(Closing), 2, 30000);
        // One copy is left from the stopped run. The new run adds three more and overwrites none,
        // so the file copied twice stands there under two names.
        QCOMPARE(FilesIn(dst).size(), 4);
        // The count starts afresh with each run: 3, not 4 with the earlier file added.
        QCOMPARE(ProcessedCount.load(), 3);
    }

    void converterLineStandsAmongTheRunsLines()
    {
        QVERIFY(QDir().mkdir(dst));
        WriteFile(src + "/a.txt", "a");
        // The first copy is held from here on, so the conversion below is sure to fall within the
        // run.
        StartGatedRun();

        window->TestFilename->setText(QStringLiteral("Щука"));
        QTest::mouseClick(window->Button1, Qt::LeftButton);
        gate->Open();
        QTRY_COMPARE_WITH_TIMEOUT(LogLines(*window).constLast(), Closing, 30000);

        const QStringList lines = LogLines(*window);
        const qsizetype converted = lines.indexOf(QStringLiteral("shchuka"));
        // indexOf gives -1 for a line it cannot find, so this check also fails when the converted
        // name never reached the log.
        QVERIFY(converted > lines.indexOf(QStringLiteral("</work>")));
        QVERIFY(converted < lines.size() - 1);
    }

    // Each row gives the texts for the boxes by keyword, the answers to queue, the message boxes
    // expected, and the lines the log ends up with. linesBeforeBoxes has one number for each
    // message box: how many log lines stood there when it came up.
    void refusal_data()
    {
        QTest::addColumn<QString>("lengthText");
        QTest::addColumn<QString>("source");  // "dir", "missing", "file", "empty"
        QTest::addColumn<QString>("target");  // "dir", "missing", "no parent", "empty"
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("boxes");  // "$DST" stands for the target as typed
        QTest::addColumn<QList<int>>("linesBeforeBoxes");
        QTest::addColumn<QStringList>("lines");

        const auto errorBox = [](const std::string& text) {
            return BoxText(AsQString(text), AsQString(ErrorCaption), Mb::IconError);
        };
        const QString notGiven = errorBox(LengthNotGivenBox);
        const QString tooSmall = errorBox(LengthTooSmallBox);
        const QString noSource = errorBox(NoSourceBox);
        const QString question = BoxText(AsQString(CreateTargetQuestion), "$DST", Mb::IconInformation | Mb::YesNo);
        const QString notCreated = errorBox(TargetNotCreatedBox);
        const QString sourceLine = AsQString(NoSourceLine);
        const QString targetLine = AsQString(NoTargetLine);
        const QStringList notCreatedLines = AsQStringList(TargetNotCreatedBlock);

        // The 0 says that the length is checked before anything is logged, so a refused length
        // leaves the log empty.
        QTest::newRow("length not a number")
            << "abc"
            << "dir"
            << "dir" << QList<int>{} << QStringList{notGiven} << QList<int>{0} << QStringList{};
        // The text is not trimmed: a number followed by a space counts as no number.
        QTest::newRow("length with a trailing space")
            << "50 "
            << "dir"
            << "dir" << QList<int>{} << QStringList{notGiven} << QList<int>{0} << QStringList{};
        QTest::newRow("length empty") << ""
                                      << "dir"
                                      << "dir" << QList<int>{} << QStringList{notGiven} << QList<int>{0}
                                      << QStringList{};
        QTest::newRow("length too small")
            << "4"
            << "dir"
            << "dir" << QList<int>{} << QStringList{tooSmall} << QList<int>{0} << QStringList{};
        // Length, source and target are all unusable here, yet only the length's box comes up: the
        // first refusal ends the start.
        QTest::newRow("length refused before the missing source")
            << "-3"
            << "missing"
            << "missing" << QList<int>{} << QStringList{tooSmall} << QList<int>{0} << QStringList{};
        // The 1 puts the box between the two lines: the opening line is logged, the box is shown,
        // and the line about the source follows it.
        QTest::newRow("source missing") << "50"
                                        << "missing"
                                        << "dir" << QList<int>{} << QStringList{noSource} << QList<int>{1}
                                        << QStringList{BeginLine, sourceLine};
        QTest::newRow("source is a file")
            << "50"
            << "file"
            << "dir" << QList<int>{} << QStringList{noSource} << QList<int>{1} << QStringList{BeginLine, sourceLine};
        QTest::newRow("source empty") << "50"
                                      << "empty"
                                      << "dir" << QList<int>{} << QStringList{noSource} << QList<int>{1}
                                      << QStringList{BeginLine, sourceLine};
        QTest::newRow("target missing, answered No") << "50"
                                                     << "dir"
                                                     << "missing" << QList<int>{Id::No} << QStringList{question}
                                                     << QList<int>{1} << QStringList{BeginLine, targetLine};
        // The answer Ok stands for a box closed without choosing; as it is not Yes, it ends the
        // start just as No does.
        QTest::newRow("target missing, box closed") << "50"
                                                    << "dir"
                                                    << "missing" << QList<int>{Id::Ok} << QStringList{question}
                                                    << QList<int>{1} << QStringList{BeginLine, targetLine};
        // Only the last folder of the path would be created, so a missing parent makes the
        // creation fail. Both boxes come up with one line in the log, and the block about the
        // failure follows the second.
        QTest::newRow("target's parent missing, answered Yes")
            << "50"
            << "dir"
            << "no parent" << QList<int>{Id::Yes} << QStringList{question, notCreated} << QList<int>{1, 1}
            << (QStringList{BeginLine} + notCreatedLines);
        QTest::newRow("target empty, answered Yes")
            << "50"
            << "dir"
            << "empty" << QList<int>{Id::Yes} << QStringList{question, notCreated} << QList<int>{1, 1}
            << (QStringList{BeginLine} + notCreatedLines);
    }

    // Each refusal: its boxes, each before the lines that follow it, and no
    // pass launched.
    void refusal()
    {
        QFETCH(QString, lengthText);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, boxes);
        QFETCH(QList<int>, linesBeforeBoxes);
        QFETCH(QStringList, lines);

        QVERIFY(QDir().mkdir(dst));
        WriteFile(temp->filePath("a file"), "x");
        // The keywords become paths only here, because the temporary directory is new for each
        // row. An empty keyword gives an empty text.
        const QString sourceText = source == "dir"       ? src
                                   : source == "missing" ? temp->filePath("нет такого")
                                   : source == "file"    ? temp->filePath("a file")
                                                         : QString();
        const QString targetText = target == "dir"         ? dst
                                   : target == "missing"   ? temp->filePath("новая цель")
                                   : target == "no parent" ? temp->filePath("нет/цель")
                                                           : QString();
        // The answers are queued before the click, since the boxes come up while it is being
        // handled. "this->" is needed because the fetched column named boxes hides the member.
        for (const int answer : answers)
            this->boxes->QueueAnswer(answer);

        window->MaxFNameEdit->setText(lengthText);
        window->SrcDir->setText(sourceText);
        window->DstDir->setText(targetText);
        QTest::mouseClick(window->StartBtn, Qt::LeftButton);
        // The click has done its whole work; no pass was launched that could
        // write more.
        QVERIFY(!PassClaimed());

        // The title of the question contains the target path, which the data function could not
        // know.
        boxes.replaceInStrings(QStringLiteral("$DST"), targetText);
        QCOMPARE(this->boxes->shown(), boxes);
        // The comparison above has already shown that the boxes match in number and order, so
        // index i is valid. For {1, 1} both boxes must have seen just the opening line.
        for (qsizetype i = 0; i < linesBeforeBoxes.size(); ++i)
            QCOMPARE(this->boxes->boxes()[i].logBefore, lines.mid(0, linesBeforeBoxes[i]));
        QCOMPARE(LogLines(*window), lines);
        // Asking must not create the folder: after a refusal it is still absent.
        if (target == "missing")
            QVERIFY(!QFileInfo::exists(targetText));
        QVERIFY(window->StartBtn->isEnabled());
        QVERIFY(!window->Button2->isEnabled());
        // The window's own paths are set only by a start that passes the checks, so a refused one
        // leaves them empty.
        QVERIFY(window->SrcPath.empty() && window->DstPath.empty());
    }

    void missingTargetAnsweredYesIsCreatedAndTheRunGoesOn()
    {
        // The target is left uncreated on purpose. Its parent exists, so the answer Yes can
        // succeed, unlike in the refusal rows.
        WriteFile(src + "/a.txt", "a");
        boxes->QueueAnswer(Id::Yes);
        window->SrcDir->setText(src);
        window->DstDir->setText(dst);
        QTest::mouseClick(window->StartBtn, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(LogLines(*window).constLast(), Closing, 30000);

        // 0x44 is Mb::IconInformation | Mb::YesNo, the flags that the refusal rows write by name.
        QCOMPARE(boxes->shown(), QStringList{BoxText(AsQString(CreateTargetQuestion), dst, 0x44)});
        QCOMPARE(LogLines(*window).mid(0, 6), HeaderLines(src, dst));
        QCOMPARE(FilesIn(dst), (QMap<QString, QByteArray>{{"a.txt", "a"}}));
    }

    // Closing asks nothing; the worker never touches the window again, and
    // what it leaves in the target is whole files only.
    void closingTheWindowDuringARun()
    {
        QVERIFY(QDir().mkdir(dst));
        QMap<QString, QByteArray> sources;
        for (int i = 0; i < 20; ++i) {
            const QString name = QStringLiteral("file%1.bin").arg(i);
            // Each file differs in both length and letter: file0.bin is 65536 times "a", file1.bin
            // 65537 times "b". A copy cut short or mixed up with another cannot compare equal.
            sources[name] = QByteArray(64 * 1024 + i, char('a' + i));
            WriteFile(src + "/" + name, sources[name]);
        }
        StartGatedRun();
        QTRY_VERIFY_WITH_TIMEOUT(window->Button2->isEnabled(), 30000);

        window->close();
        window->DetachRunHost();
        // The window is gone before the gate opens, so the held copy finishes and the pass winds
        // up with no window to report to.
        window.reset();
        gate->Open();
        QVERIFY(EndPassForExit(30s));

        QCOMPARE(boxes->shown(), QStringList());
        const QMap<QString, QByteArray> copied = FilesIn(dst);
        // How many files were copied is left open; whatever is there must equal its source. A name
        // that no source has is compared with an empty array, so a partial file under another name
        // fails too.
        for (auto it = copied.begin(); it != copied.end(); ++it)
            QCOMPARE(it.value(), sources.value(it.key()));
    }

    // A write to the target stalls (a share that stopped answering):
    // closing the window breaks it off, so the pass ends without waiting
    // for the write, and nothing of the file in hand is left under any name.
    void closingTheWindowDuringAStalledWrite()
    {
        StallingMount target(std::filesystem::path(temp->path().toStdString()), 600);
        // Where such a file system cannot be mounted the test is skipped, with the reason given by
        // the mount.
        if (!target.mounted())
            QSKIP(qPrintable(QString::fromStdString("no stalling file system to test on: " + target.why())));
        WriteFile(src + "/a.bin", QByteArray(1 << 20, 'a'));
        window->SrcDir->setText(src);
        window->DstDir->setText(QString::fromStdString(target.path().string()));
        window->StartBtnClick();
        // The window may close only once a write is really stuck; closed earlier, it would test an
        // ordinary stop.
        QVERIFY(target.WaitForAStalledWrite(30s));

        window->close();
        window->DetachRunHost();
        window.reset();
        QVERIFY2(EndPassForExit(30s), "the stalled write was not broken off");
        // Any entry at all makes this fail, whether under the final name or a temporary one.
        QVERIFY(std::filesystem::is_empty(target.folder()));
    }

    // The window is destroyed while the worker asks for its box (the source
    // vanished after the checks): the worker is told No and ends; no box
    // comes up.
    void destroyingTheWindowWhileTheWorkerWaitsForItsBox()
    {
        QVERIFY(QDir().mkdir(dst));
        const QString vanishing = src;
        // The start calls this hook after its checks, in place of launching the pass directly.
        // Removing the source here, before the thread exists, makes it vanish at the same point
        // every time.
        window->RunOptions.launch = [vanishing](std::function<void()> pass) {
            QDir(vanishing).removeRecursively();
            return LaunchPassThread(std::move(pass));
        };
        window->SrcDir->setText(src);
        window->DstDir->setText(dst);
        window->StartBtnClick();

        // The test does not return to the event loop between the start and this line.
        // DetachRunHost is not called either, so destroying the window must by itself release a
        // worker that waits for an answer.
        window.reset();
        QVERIFY(EndPassForExit(30s));
        QCOMPARE(boxes->shown(), QStringList());
    }

    // The window goes while the box of a source without entries is up (the
    // source vanished after the checks): the box's answer and the pass's
    // remaining lines reach nothing, and the worker ends.
    void closingTheWindowWhileTheOpenFailureBoxIsUp()
    {
        QVERIFY(QDir().mkdir(dst));
        const QString vanishing = src;
        window->RunOptions.launch = [vanishing](std::function<void()> pass) {
            QDir(vanishing).removeRecursively();
            return LaunchPassThread(std::move(pass));
        };
        QStringList logWhenBoxCameUp;
        // Stands in for the message box and keeps the log as it was when the box came up, for the
        // comparison at the end.
        ApplicationMessageBox = [&](const std::string& text, const std::string&, int) {
            logWhenBoxCameUp = LogLines(*window);
            // A nested event loop plays the open box. The timer fires inside it, closes and
            // detaches the window, and then ends the loop, so the answer is given only after the
            // window has let go of the run.
            QEventLoop boxIsUp;
            QTimer::singleShot(0, [&] {
                window->close();
                window->DetachRunHost();
                boxIsUp.quit();
            });
            boxIsUp.exec();
            return text == EmptySourceBox ? Id::Ok : Id::No;
        };
        window->SrcDir->setText(src);
        window->DstDir->setText(dst);
        window->StartBtnClick();

        QTRY_VERIFY_WITH_TIMEOUT(!logWhenBoxCameUp.isEmpty(), 30000);
        QVERIFY(EndPassForExit(30s));
        // A line still queued for the window would be delivered now and change the log, instead of
        // going unnoticed.
        QCoreApplication::processEvents();
        // The window is closed and detached but not destroyed, so its log can still be read.
        QCOMPARE(LogLines(*window), logWhenBoxCameUp);
        QCOMPARE(FilesIn(dst).size(), 0);
    }

private:
    // Starts a run from src to dst whose first copy is held at the gate.
    void StartGatedRun()
    {
        // The pass works through the gate, which this test object owns; the window only gets a
        // pointer to it.
        window->RunOptions.files = gate.get();
        window->SrcDir->setText(src);
        window->DstDir->setText(dst);
        QTest::mouseClick(window->StartBtn, Qt::LeftButton);
        // On return the pass is known to be under way with its first file in hand. It stays there
        // until the test opens the gate.
        QVERIFY(gate->WaitUntilHeld(30));
    }

    // Removes the directory and everything in it when reset, so cleanup does that last, after the
    // pass has ended.
    std::unique_ptr<QTemporaryDir> temp;
    QString src;
    QString dst;
    std::unique_ptr<GatedFileSystem> gate;
};

QTEST_MAIN(WindowCopyRunTest)
#include "WindowCopyRunTest.moc"
