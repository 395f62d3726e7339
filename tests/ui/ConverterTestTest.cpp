// The converter test: the text of TestFilename as one name, converted into
// the log; an empty text gives the conversion's error line, then its box.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "conversion/Transliteration.h"
#include "copyrun/RunHost.h"
#include "copyrun/RunState.h"
#include "copyrun/RunTexts.h"
#include "support/AnsweredBoxes.h"
#include "support/CoreText.h"
#include "support/LogLines.h"
#include "support/Typing.h"
#include "support/WindowTestCase.h"
#include "ui/Unit1.h"

// Each test types into TestFilename, presses Button1 and compares the log lines and the boxes
// shown with what is expected.
class ConverterTestTest : public WindowTestCase {
    Q_OBJECT

private slots:
    void convertsTheWholeTextIntoOneBareLine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");
        // The dot becomes "_" like the space does, so the extension is treated as part of the
        // name.
        QTest::newRow("extension not split off") << "My File.TXT" << "my_file_txt";
        QTest::newRow("russian letters") << "Отчёт за 2011 год" << "otchjot_za_2011_god";
        QTest::newRow("spaces kept, not trimmed") << " Щука " << "_shchuka_";
        QTest::newRow("tags are text like any other") << "<error>" << "_error_";
        // 60 characters go in and 64 come out, both above the limit of 50 set in the test; the
        // comma and the space after it give two underscores.
        QTest::newRow("longer than the maximum length, not cut")
            << "Очень длинное имя файла, которое длиннее пятидесяти символов"
            << "ochenq_dlinnoe_imja_fajla__kotoroe_dlinnee_pjatidesjati_simvolov";
    }

    void convertsTheWholeTextIntoOneBareLine()
    {
        QFETCH(QString, typed);
        QFETCH(QString, line);

        // The global limit and the edit box hold different values, so a conversion that took the
        // box's 5 over into the global would show in the check below.
        MaxFNameLen = 50;
        ProcessedCount = 3;
        // A cut at 5 would shorten each expected line in the table, so this also shows that the
        // box does not limit the conversion.
        window->MaxFNameEdit->setText(QStringLiteral("5"));
        TypeText(window->TestFilename, typed);
        QTest::mouseClick(window->Button1, Qt::LeftButton);

        QCOMPARE(LogLines(*window), QStringList{line});
        QCOMPARE(boxes->shown(), QStringList());
        QCOMPARE(window->TestFilename->text(), typed);
        // Nothing of a run is read or changed.
        QCOMPARE(MaxFNameLen, 50);
        // The counter still has the value set above, so the conversion did not count as a
        // processed file.
        QCOMPARE(ProcessedCount.load(), 3);
        QVERIFY(window->SrcPath.empty() && window->DstPath.empty());
        // The counter is global and outlives this row, so it goes back to zero for whatever runs
        // next.
        ProcessedCount = 0;
    }

    void eachConversionAppendsItsLine()
    {
        // A line already in the log shows that conversions append and do not replace.
        window->AddToLog(PreparingLine);
        for (const char* name : {"Щука", "Ёж"}) {
            window->TestFilename->setText(QString::fromUtf8(name));
            QTest::mouseClick(window->Button1, Qt::LeftButton);
        }
        QCOMPARE(LogLines(*window), (QStringList{AsQString(PreparingLine), "shchuka", "jozh"}));
    }

    void emptyTextLogsTheErrorLineThenShowsTheBox()
    {
        window->AddToLog("earlier line");
        QTest::mouseClick(window->Button1, Qt::LeftButton);

        const QString errorLine = QString::fromUtf8(EmptyNameLine.data(), EmptyNameLine.size());
        QCOMPARE(boxes->shown(),
                 QStringList{BoxText(AsQString(ConversionFailedBox), AsQString(ErrorCaption), Mb::Ok | Mb::IconError)});
        // The log as it stood when the box came up already holds the error line, which proves the
        // order; the check after it shows that nothing was added once the box was answered.
        QCOMPARE(boxes->boxes().front().logBefore, (QStringList{"earlier line", errorLine}));
        QCOMPARE(LogLines(*window), (QStringList{"earlier line", errorLine}));
    }
};

QTEST_MAIN(ConverterTestTest)
#include "ConverterTestTest.moc"
