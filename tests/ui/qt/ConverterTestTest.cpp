// The converter test: the text of TestFilename as one name, converted into
// the log; an empty text gives the conversion's error line, then its box. A
// file dropped on the box gives its name.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "conversion/Transliteration.h"
#include "copyrun/RunHost.h"
#include "copyrun/RunState.h"
#include "copyrun/RunTexts.h"
#include "support/AnsweredBoxes.h"
#include "support/CoreText.h"
#include "support/DragAndDrop.h"
#include "support/LogLines.h"
#include "support/Typing.h"
#include "support/WindowTestCase.h"
#include "ui/qt/Unit1.h"

// The tests work through the window's own widgets: they fill TestFilename, click Button1 and
// compare the log and the boxes that came up. The window and the recorded boxes come from
// WindowTestCase.
class ConverterTestTest : public WindowTestCase {
    Q_OBJECT

private slots:
    void convertsTheWholeTextIntoOneBareLine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");
        // The dot becomes an underscore just as the space does, where a split would have kept it
        // before the extension.
        QTest::newRow("extension not split off") << "My File.TXT"
                                                 << "my_file_txt";
        QTest::newRow("russian letters") << "Отчёт за 2011 год"
                                         << "otchjot_za_2011_god";
        // The spaces at both ends each give an underscore.
        QTest::newRow("spaces kept, not trimmed") << " Щука "
                                                  << "_shchuka_";
        QTest::newRow("tags are text like any other") << "<error>"
                                                      << "_error_";
        // The result has 64 characters, more than the 50 set in the test. The comma and the space
        // after it give two underscores.
        QTest::newRow("longer than the maximum length, not cut")
            << "Очень длинное имя файла, которое длиннее пятидесяти символов"
            << "ochenq_dlinnoe_imja_fajla__kotoroe_dlinnee_pjatidesjati_simvolov";
    }

    void convertsTheWholeTextIntoOneBareLine()
    {
        QFETCH(QString, typed);
        QFETCH(QString, line);

        // Values that a run would use, set so that a change by the conversion would show.
        MaxFNameLen = 50;
        ProcessedCount = 3;
        // Differs from MaxFNameLen on purpose: if the click read this box, the line would be cut
        // or MaxFNameLen would no longer be 50.
        window->MaxFNameEdit->setText(QStringLiteral("5"));
        TypeText(window->TestFilename, typed);
        QTest::mouseClick(window->Button1, Qt::LeftButton);

        QCOMPARE(LogLines(*window), QStringList{line});
        QCOMPARE(boxes->shown(), QStringList());
        QCOMPARE(window->TestFilename->text(), typed);
        // Nothing of a run is read or changed.
        QCOMPARE(MaxFNameLen, 50);
        QCOMPARE(ProcessedCount.load(), 3);
        // Both paths are still empty, as the click has not taken them from the boxes.
        QVERIFY(window->SrcPath.empty() && window->DstPath.empty());
        // The counter is global and outlives the window, so it goes back to zero for the tests
        // that follow.
        ProcessedCount = 0;
    }

    void eachConversionAppendsItsLine()
    {
        // A line from elsewhere shows that a conversion adds to the log and does not clear it.
        window->AddToLog(PreparingLine);
        for (const char* name : {"Щука", "Ёж"}) {
            window->TestFilename->setText(QString::fromUtf8(name));
            QTest::mouseClick(window->Button1, Qt::LeftButton);
        }
        QCOMPARE(LogLines(*window), (QStringList{AsQString(PreparingLine), "shchuka", "jozh"}));
    }

    // A file or folder dragged from a file manager gives the name a person
    // wants to try, not its address; plain text is dropped as text.
    void droppedFileOrFolderGivesItsName_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<bool>("folder");
        QTest::newRow("file") << "Мой Файл.TXT" << false;
        QTest::newRow("folder") << "Фото с дачи" << true;
        // In the URL the percent sign is written as %25, so the name comes out right only if it is
        // decoded exactly once.
        QTest::newRow("name with a percent sign") << "100% отчёт.doc" << false;
    }

    void droppedFileOrFolderGivesItsName()
    {
        QFETCH(QString, dropped);
        QFETCH(bool, folder);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString path = temp.filePath(dropped);
        if (folder)
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        // Text for the drop to replace, and for undo to bring back.
        window->TestFilename->setText(QStringLiteral("было"));

        QMimeData data;
        // A file manager names a folder with a slash at the end.
        data.setUrls({QUrl::fromLocalFile(folder ? path + "/" : path)});
        QVERIFY(DragAndDrop(window->TestFilename, data));
        QCOMPARE(window->TestFilename->text(), dropped);
        // One undo is enough only if the drop replaced the old text in a single edit.
        window->TestFilename->undo();
        QCOMPARE(window->TestFilename->text(), QStringLiteral("было"));

        QMimeData text;
        text.setText(QStringLiteral("Щука"));
        // Plain text is inserted into what is there, so the box is emptied to leave the dropped
        // word alone.
        window->TestFilename->clear();
        QVERIFY(DragAndDrop(window->TestFilename, text));
        QCOMPARE(window->TestFilename->text(), QStringLiteral("Щука"));
    }

    void emptyTextLogsTheErrorLineThenShowsTheBox()
    {
        window->AddToLog("earlier line");
        QTest::mouseClick(window->Button1, Qt::LeftButton);

        // Built from pointer and length, so the conversion does not depend on a closing zero.
        const QString errorLine = QString::fromUtf8(EmptyNameLine.data(), EmptyNameLine.size());
        QCOMPARE(boxes->shown(),
                 QStringList{BoxText(AsQString(ConversionFailedBox), AsQString(ErrorCaption), Mb::Ok | Mb::IconError)});
        // The log as it was when the box came up: the error line was already there, which proves
        // the order.
        QCOMPARE(boxes->boxes().front().logBefore, (QStringList{"earlier line", errorLine}));
        // Closing the box added nothing more.
        QCOMPARE(LogLines(*window), (QStringList{"earlier line", errorLine}));
    }
};

QTEST_MAIN(ConverterTestTest)
#include "ConverterTestTest.moc"
