// The log's text store against a plain string holding the same text: lines
// across many pieces, edits within and across pieces, copies that share
// pieces, and the UTF-16 counts a screen reader sees.

#include <string>
#include <vector>

#include <QTest>

#include "ui/qt/LogText.h"

namespace {

// Every line, its start and every place of the store agree with the plain
// text.
void CheckAgainst(const LogText& text, const std::string& plain)
{
    QCOMPARE(text.size(), static_cast<qsizetype>(plain.size()));
    QCOMPARE(text.slice(0, text.size()), plain);
    qsizetype start = 0;
    qsizetype index = 0;
    for (;;) {
        const std::size_t end = plain.find('\n', static_cast<std::size_t>(start));
        const std::string line =
            plain.substr(static_cast<std::size_t>(start),
                         end == std::string::npos ? std::string::npos : end - static_cast<std::size_t>(start));
        QCOMPARE(text.lineStart(index), start);
        QCOMPARE(std::string(text.line(index)), line);
        QCOMPARE(text.lineAt(start), index);
        // The line break belongs to the line it ends.
        QCOMPARE(text.lineAt(start + static_cast<qsizetype>(line.size())), index);
        if (end == std::string::npos)
            break;
        start = static_cast<qsizetype>(end) + 1;
        ++index;
    }
    QCOMPARE(text.lineCount(), index + 1);
}

std::string Line(int number)
{
    // About a hundred bytes, some of them in two- and four-byte letters.
    return "строка " + std::to_string(number) + " \U0001F600 " +
           std::string(static_cast<std::size_t>(60 + number % 40), 'x');
}

// Far more lines than one piece holds, in the store and in the plain text.
void FillWithLines(LogText& text, std::string& plain)
{
    plain = Line(0);
    text.replace(0, 0, Line(0));
    for (int i = 1; i < 3000; ++i) {
        text.appendLine(Line(i));
        plain += '\n' + Line(i);
    }
}

// The same edit of the store and of the plain text; a negative place is the
// end.
void Edit(LogText& text, std::string& plain, int from, int to, const std::string& inserted)
{
    const auto end = static_cast<int>(plain.size());
    from = from < 0 ? end : from;
    to = to < 0 ? end : to;
    // Places at a letter's edge, as the pane gives them.
    while ((static_cast<unsigned char>(plain[static_cast<std::size_t>(from)]) & 0xC0) == 0x80)
        ++from;
    while (to < end && (static_cast<unsigned char>(plain[static_cast<std::size_t>(to)]) & 0xC0) == 0x80)
        ++to;
    text.replace(from, to, inserted);
    plain.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), inserted);
}

}  // namespace

class LogTextTest : public QObject {
    Q_OBJECT

private slots:
    void emptyTextIsOneEmptyLine()
    {
        LogText text;
        CheckAgainst(text, "");
        QVERIFY(text.isEmpty());
    }

    // Far more lines than one piece holds.
    void appendedLinesSpanPieces()
    {
        LogText text;
        std::string plain;
        FillWithLines(text, plain);
        CheckAgainst(text, plain);
        // A line longer than a piece stands in a piece of its own.
        const std::string huge(200 * 1024, 'h');
        text.appendLine(huge);
        text.appendLine("after");
        CheckAgainst(text, plain + '\n' + huge + "\nafter");
    }

    // Each edit of a store of many pieces gives what the same edit of the
    // plain text gives.
    void editsAgreeWithThePlainText_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QByteArray>("inserted");
        QTest::newRow("typed in a line") << 150 << 150 << QByteArray("ж");
        QTest::newRow("line break typed") << 150 << 150 << QByteArray("\n");
        // The first line is 80 bytes long.
        QTest::newRow("line break deleted") << 80 << 81 << QByteArray();
        QTest::newRow("at the very start") << 0 << 0 << QByteArray("a\nb\n");
        QTest::newRow("across many pieces") << 1000 << 250000 << QByteArray("x\ny");
        QTest::newRow("everything away") << 0 << -1 << QByteArray();
        QTest::newRow("at the very end") << -1 << -1 << QByteArray("\nend\n");
    }

    void editsAgreeWithThePlainText()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QByteArray, inserted);
        LogText text;
        std::string plain;
        FillWithLines(text, plain);
        Edit(text, plain, from, to, inserted.toStdString());
        CheckAgainst(text, plain);
        // The store goes on taking lines after the edit.
        text.appendLine("next");
        CheckAgainst(text, plain + "\nnext");
    }

    // A copy shares the pieces of the text it was made from; whatever
    // either one takes afterwards, the other keeps its own text.
    void copyKeepsItsTextWhileTheOtherChanges_data()
    {
        QTest::addColumn<bool>("changeTheCopy");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QByteArray>("inserted");
        QTest::addColumn<bool>("cleared");
        for (const bool copy : {false, true}) {
            const char* const changed = copy ? "copy changed: " : "original changed: ";
            QTest::addRow("%sline appended", changed) << copy << -1 << -1 << QByteArray("\nnext") << false;
            QTest::addRow("%styped in the first piece", changed) << copy << 150 << 150 << QByteArray("ж") << false;
            QTest::addRow("%sedit across pieces", changed) << copy << 1000 << 250000 << QByteArray("x\ny") << false;
            QTest::addRow("%scleared", changed) << copy << 0 << 0 << QByteArray() << true;
        }
    }

    void copyKeepsItsTextWhileTheOtherChanges()
    {
        QFETCH(bool, changeTheCopy);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QByteArray, inserted);
        QFETCH(bool, cleared);
        LogText original;
        std::string plain;
        FillWithLines(original, plain);
        LogText copy = original;
        LogText& changed = changeTheCopy ? copy : original;
        const LogText& kept = changeTheCopy ? original : copy;

        std::string changedPlain = plain;
        if (cleared) {
            changed.clear();
            changedPlain.clear();
        } else {
            Edit(changed, changedPlain, from, to, inserted.toStdString());
        }
        // Lines after the change go to the changed text only.
        changed.appendLine("after");
        changedPlain += "\nafter";
        CheckAgainst(changed, changedPlain);
        CheckAgainst(kept, plain);
    }

    void utf16Counts_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("latin") << "abc\ndef";
        QTest::newRow("cyrillic") << "Привет\nмир";
        QTest::newRow("four-byte letters") << "a\U0001F600b\n\U0001F600";
        QTest::newRow("no-break space and empty lines") << "a\u00a0b\n\n\nc";
    }

    // A screen reader's offset and the store's place lead to each other at
    // every letter.
    void utf16Counts()
    {
        QFETCH(QString, plain);
        LogText text;
        text.replace(0, 0, plain.toStdString());
        for (qsizetype unit = 0; unit <= plain.size(); ++unit) {
            if (unit < plain.size() && plain.at(unit).isLowSurrogate())
                continue;
            const qsizetype place = text.placeAfterUnits(unit);
            QCOMPARE(place, static_cast<qsizetype>(plain.left(unit).toUtf8().size()));
            QCOMPARE(text.unitsBefore(place), unit);
        }
    }
};

QTEST_GUILESS_MAIN(LogTextTest)
#include "LogTextTest.moc"
