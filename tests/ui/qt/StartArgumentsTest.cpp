// `kalvorin [SOURCE [TARGET]]`: the command line read, the boxes it fills
// (so that "Open with" on a folder works), and the program refusing a
// command line it cannot use before any window shows.

#include <memory>
#include <optional>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "copyrun/RunHost.h"
#include "support/WindowTestCase.h"
#include "ui/WindowTexts.h"
#include "ui/qt/StartArguments.h"
#include "ui/qt/Unit1.h"

Q_DECLARE_METATYPE(std::optional<QStringList>)

class StartArgumentsTest : public WindowTestCase {
    Q_OBJECT

private slots:
    void readStartArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<std::optional<QStringList>>("folders");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("none") << QStringList{} << std::optional(QStringList{}) << QStringList{};
        QTest::newRow("source") << QStringList{"Фото"} << std::optional(QStringList{"Фото"}) << QStringList{};
        QTest::newRow("source and target")
            << QStringList{"Фото", "/srv/www"} << std::optional(QStringList{"Фото", "/srv/www"}) << QStringList{};
        QTest::newRow("a folder named like an option, after --")
            << QStringList{"--", "-Фото"} << std::optional(QStringList{"-Фото"}) << QStringList{};
        // Started by a file manager's "Open with" on three folders: no one
        // reads standard error there, so a box tells it.
        QTest::newRow("three folders") << QStringList{"a", "b", "c"} << std::optional<QStringList>()
                                       << QStringList{BoxText(QString::fromStdString(StartUsageBox),
                                                              QString::fromStdString(StartUsageCaption),
                                                              Mb::Ok | Mb::IconError)};
        QTest::newRow("unknown option") << QStringList{"--fast", "a"} << std::optional<QStringList>() << QStringList{};
    }

    void readStartArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(std::optional<QStringList>, folders);
        QFETCH(QStringList, boxes);
        arguments.prepend(QStringLiteral("kalvorin"));
        QCOMPARE(ReadStartArguments(arguments), folders);
        QCOMPARE(this->boxes->shown(), boxes);
    }

    // Each argument fills its box as a folder: a file gives its folder, a
    // file URL is decoded, a relative path is taken from the current folder.
    void argumentsFillTheBoxes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::newRow("none leaves the boxes as they were") << QStringList{} << "было"
                                                            << "было";
        QTest::newRow("source only") << QStringList{"@/Фото с дачи"} << "@/Фото с дачи"
                                     << "было";
        QTest::newRow("source and target") << QStringList{"@/Фото с дачи", "@/Сайт"} << "@/Фото с дачи"
                                           << "@/Сайт";
        QTest::newRow("a file gives its folder") << QStringList{"@/Фото с дачи/Снимок.jpg"} << "@/Фото с дачи"
                                                 << "было";
        QTest::newRow("relative paths") << QStringList{"Фото с дачи", "Новый"} << "@/Фото с дачи"
                                        << "@/Новый";
        QTest::newRow("file URL") << QStringList{"file://@/%D0%A1%D0%B0%D0%B9%D1%82"} << "@/Сайт"
                                  << "было";
        QTest::newRow("web address stays as given") << QStringList{"https://example.org/"} << "https://example.org/"
                                                    << "было";
    }

    void argumentsFillTheBoxes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString root = QDir(temp.path()).canonicalPath();
        QVERIFY(QDir(root).mkpath("Фото с дачи") && QDir(root).mkpath("Сайт"));
        QFile file(root + "/Фото с дачи/Снимок.jpg");
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QString startedIn = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root));

        for (QString& argument : arguments)
            argument.replace(QLatin1Char('@'), root);
        window->SrcDir->setText(QStringLiteral("было"));
        window->DstDir->setText(QStringLiteral("было"));
        FillDirectoryBoxes(*window, arguments);
        QDir::setCurrent(startedIn);

        QCOMPARE(window->SrcDir->text(), source.replace(QLatin1Char('@'), root));
        QCOMPARE(window->DstDir->text(), target.replace(QLatin1Char('@'), root));
    }

    // The program itself: a command line it cannot use ends it with the
    // usage status and a hint, before any window shows; --version answers,
    // and --help tells the naming options it takes.
    // (Three folders wait for their box to be closed: see above.)
    void programRefusesAnUnusableCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::newRow("unknown option") << QStringList{"--fast"} << 64 << "Try 'kalvorin --help'.";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "Kalvorin 0.1.0.22";
        QTest::newRow("help tells --scheme") << QStringList{"--help"} << 0 << "--scheme <NAME>";
        QTest::newRow("help tells --separator") << QStringList{"--help"} << 0 << "--separator <C>";
        QTest::newRow("help tells --squeeze") << QStringList{"--help"} << 0 << "--squeeze";
    }

    void programRefusesAnUnusableCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, output);
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(KALVORIN_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        QVERIFY2(QString::fromUtf8(program.readAll()).contains(output), qPrintable(output));
    }
};

QTEST_MAIN(StartArgumentsTest)
#include "StartArgumentsTest.moc"
