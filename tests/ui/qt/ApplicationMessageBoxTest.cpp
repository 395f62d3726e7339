// The real message box: the icon and buttons that the flags select, and the
// button pressed as the answer. A timer answers each box, as a user would.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "copyrun/RunHost.h"
#include "copyrun/RunTexts.h"
#include "support/CoreText.h"
#include "ui/ApplicationMessageBox.h"

namespace {

// What a box looked like when it came up.
struct SeenBox {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Waits for the next modal box, notes how it looks, and presses `press`
// (Escape when NoButton).
void AnswerNextBox(SeenBox& seen, QMessageBox::StandardButton press)
{
    // On the heap because it has to outlive this function: the box comes up after the return, and
    // the timer deletes itself once it has found the box.
    auto* poll = new QTimer;
    // `seen` is held by reference, so the caller's object must live until the box is answered.
    QObject::connect(poll, &QTimer::timeout, [poll, &seen, press] {
        // Null while no modal widget is up or when it is no message box; the next tick then tries
        // again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the button is pressed, so that one call answers one box.
        poll->stop();
        poll->deleteLater();
        // Read before the press, while the box is still up.
        seen = {box->text(), box->windowTitle(), box->icon(), box->standardButtons()};
        if (press == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(press)->click();
    });
    poll->start(10);
}

}  // namespace

class ApplicationMessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void flagsSelectIconAndButtons_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");

        // The columns hold plain numbers, so the enum values are converted here and back in the
        // test.
        const int ok = QMessageBox::Ok;
        const int yesNo = QMessageBox::Yes | QMessageBox::No;
        // NoButton is no button of the box; AnswerNextBox takes it as the Escape key.
        const int escape = QMessageBox::NoButton;
        QTest::newRow("error: OK") << 0x10 << int(QMessageBox::Critical) << ok << ok << int(Id::Ok);
        // With OK as the only button, Escape counts as OK; with Yes and No it counts as No.
        QTest::newRow("error: closed with Escape") << 0x10 << int(QMessageBox::Critical) << ok << escape << int(Id::Ok);
        QTest::newRow("question: Yes") << 0x44 << int(QMessageBox::Information) << yesNo << int(QMessageBox::Yes)
                                       << int(Id::Yes);
        QTest::newRow("question: No") << 0x44 << int(QMessageBox::Information) << yesNo << int(QMessageBox::No)
                                      << int(Id::No);
        QTest::newRow("question: Escape answers No")
            << 0x44 << int(QMessageBox::Information) << yesNo << escape << int(Id::No);
    }

    void flagsSelectIconAndButtons()
    {
        QFETCH(int, flags);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, answer);

        SeenBox seen;
        // Has to come first, because ShowMessageBox returns only when the box has been answered.
        AnswerNextBox(seen, static_cast<QMessageBox::StandardButton>(press));
        QCOMPARE(ShowMessageBox(CreateTargetQuestion, "/tmp/цель", flags), answer);
        QCOMPARE(seen.text, AsQString(CreateTargetQuestion));
        QCOMPARE(seen.caption, QStringLiteral("/tmp/цель"));
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(int(seen.buttons), buttons);
    }
};

QTEST_MAIN(ApplicationMessageBoxTest)
#include "ApplicationMessageBoxTest.moc"
