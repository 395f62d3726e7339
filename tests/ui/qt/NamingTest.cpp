// The window started with naming options: its title tells them, and the run
// and the converter test both follow them; the program refuses one it
// cannot use.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "support/LogLines.h"
#include "support/Typing.h"
#include "support/WindowTestCase.h"
#include "ui/form/FormDescription.h"
#include "ui/qt/Unit1.h"

namespace {

// The scheme is looked up by its name, so a test passes one that the program knows, such as "web"
// or "ua".
NamingOptions Naming(const char* scheme, char separator, bool squeeze)
{
    return {FindNamingScheme(scheme), separator, squeeze};
}

}  // namespace

// Three tests drive the window that WindowTestCase provides; the last starts the built program as
// a process of its own, because option parsing and the exit status show only there.
class NamingTest : public WindowTestCase {
    Q_OBJECT

private slots:
    void titleTellsTheNamingOnlyWhenNotTheDefault()
    {
        const QString caption = QString::fromUtf8(MainForm().window.caption);
        QCOMPARE(window->windowTitle(), caption);
        window->UseNaming(Naming("web", '-', true));
        QCOMPARE(window->windowTitle(), caption + " [web, separator -, squeeze]");
        // Going back to the default options must leave the bare caption, so a title that merely
        // grew with each call would fail here.
        window->UseNaming(NamingOptions{});
        QCOMPARE(window->windowTitle(), caption);
    }

    void converterTestFollowsTheNaming()
    {
        window->UseNaming(Naming("web", '-', true));
        TypeText(window->TestFilename, QStringLiteral("Фото 2024 (1).JPG"));
        QTest::mouseClick(window->Button1, Qt::LeftButton);
        // With squeeze a run of replaced characters gives one separator: " (" becomes one "-" and
        // ")." another, hence "2024-1-jpg".
        QCOMPARE(LogLines(*window), QStringList{"foto-2024-1-jpg"});
    }

    void runFollowsTheNaming()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString src = temp.path() + "/src";
        const QString dst = temp.path() + "/dst";
        QVERIFY(QDir().mkdir(src) && QDir().mkdir(dst));
        for (const QString& name : {QStringLiteral("Їжак.png"), QStringLiteral("Згорани (1).JPG")}) {
            QFile file(src + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        window->UseNaming(Naming("ua", '-', true));
        TypeText(window->SrcDir, src);
        TypeText(window->DstDir, dst);
        QTest::mouseClick(window->StartBtn, Qt::LeftButton);
        // The copying goes on after the click returns, so the log is polled until its closing line
        // appears.
        QTRY_VERIFY_WITH_TIMEOUT(LogLines(*window).constLast().startsWith("<end>"), 30000);
        QStringList copied = QDir(dst).entryList(QDir::Files);
        copied.sort();
        // "Згорани (1).JPG" gives "zgh" for "Зг" and one "-" for " (", while the ")" before the
        // extension leaves no separator behind.
        QCOMPARE(copied, (QStringList{"yizhak.png", "zghorany-1.jpg"}));
    }

    void programTakesTheOptionsAndRefusesAWrongOne_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::newRow("unknown scheme") << QStringList{"--scheme=iso9"} << 64
                                        << "kalvorin: invalid argument 'iso9' for '--scheme'";
        QTest::newRow("wrong separator") << QStringList{"--separator", "+"} << 64 << "Try 'kalvorin --help'.";
        // A valid scheme must not stop the parsing: the version is still answered, with status 0.
        QTest::newRow("taken before the version")
            << QStringList{"--scheme", "ua", "--version"} << 0 << "Kalvorin 0.1.0.22";
    }

    void programTakesTheOptionsAndRefusesAWrongOne()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, output);
        QProcess program;
        // Errors and answers may go to different streams; merged, one search covers both.
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(KALVORIN_PROGRAM), arguments);
        // A program that opened its window instead of ending would fail here after 30 seconds.
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), status);
        const QString said = QString::fromUtf8(program.readAll());
        QVERIFY2(said.contains(output), qPrintable(said));
    }
};

QTEST_MAIN(NamingTest)
#include "NamingTest.moc"
