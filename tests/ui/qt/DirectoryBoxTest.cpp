// The source and target boxes take paths as file tools do: a folder or a
// file dragged from a file manager, and completion of existing folders
// while a path is typed. On real temporary folders with Cyrillic names.

#include <memory>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "support/DragAndDrop.h"
#include "support/Typing.h"
#include "support/WindowTestCase.h"
#include "ui/qt/DirectoryBox.h"
#include "ui/qt/Unit1.h"

class DirectoryBoxTest : public WindowTestCase {
    Q_OBJECT

private slots:
    void init()
    {
        temp = std::make_unique<QTemporaryDir>();
        QVERIFY(temp->isValid());
        root = QDir(temp->path()).canonicalPath();
        QVERIFY(QDir().mkpath(root + "/Фото с дачи"));
        QVERIFY(QDir().mkpath(root + "/Фонд"));
        QFile file(root + "/Фото с дачи/Снимок 1.jpg");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QFile beside(root + "/Фотоальбом.txt");
        QVERIFY(beside.open(QIODevice::WriteOnly));
        WindowTestCase::init();
    }

    void cleanup()
    {
        WindowTestCase::cleanup();
        temp.reset();
    }

    // What a drop carries, and the folder it gives; "@" stands for the
    // temporary folder.
    void folderOf_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("folder");
        QTest::newRow("path of a folder") << "@/Фото с дачи"
                                          << "@/Фото с дачи";
        QTest::newRow("path of a folder with a slash") << "@/Фото с дачи/"
                                                       << "@/Фото с дачи";
        QTest::newRow("path of a file gives its folder") << "@/Фото с дачи/Снимок 1.jpg"
                                                         << "@/Фото с дачи";
        QTest::newRow("file URL, percent-escaped Cyrillic")
            << "file://@/%D0%A4%D0%BE%D1%82%D0%BE%20%D1%81%20%D0%B4%D0%B0%D1%87%D0%B8"
            << "@/Фото с дачи";
        QTest::newRow("file URL of a file") << "file://@/%D0%A4%D0%BE%D1%82%D0%BE%20%D1%81%20%D0%B4%D0%B0%D1%87%D0%B8/"
                                               "%D0%A1%D0%BD%D0%B8%D0%BC%D0%BE%D0%BA%201.jpg"
                                            << "@/Фото с дачи";
        QTest::newRow("missing folder stays as named") << "@/Нет такого"
                                                       << "@/Нет такого";
        QTest::newRow("web address is no local folder") << "https://example.org/Фото"
                                                        << "";
        QTest::newRow("file URL of another host") << "file://server/share/Фото"
                                                  << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void folderOf()
    {
        QFETCH(QString, given);
        QFETCH(QString, folder);
        // In a URL the temporary folder's own path is percent-escaped too.
        given.replace(QStringLiteral("file://@"), "file://" + QString::fromLatin1(QUrl::toPercentEncoding(root, "/")));
        given.replace(QLatin1Char('@'), root);
        QCOMPARE(FolderOf(given), folder.replace(QLatin1Char('@'), root));
    }

    // A folder or a file dragged from a file manager fills the box it is
    // dropped on with the folder's local path, replacing what was there,
    // as one edit that Ctrl+Z takes back.
    void droppedFolderOrFileFillsTheBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("folder");
        QTest::newRow("folder on SrcDir") << "SrcDir"
                                          << "/Фото с дачи"
                                          << "/Фото с дачи";
        QTest::newRow("folder on DstDir") << "DstDir"
                                          << "/Фонд"
                                          << "/Фонд";
        QTest::newRow("file on SrcDir gives its folder") << "SrcDir"
                                                         << "/Фото с дачи/Снимок 1.jpg"
                                                         << "/Фото с дачи";
        QTest::newRow("file on DstDir gives its folder") << "DstDir"
                                                         << "/Фотоальбом.txt"
                                                         << "";
    }

    void droppedFolderOrFileFillsTheBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, dropped);
        QFETCH(QString, folder);
        auto* edit = window->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        edit->setText(QStringLiteral("/было"));

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(root + dropped)});
        QVERIFY(DragAndDrop(edit, data));
        QCOMPARE(edit->text(), root + folder);

        edit->undo();
        QCOMPARE(edit->text(), QStringLiteral("/было"));
    }

    // Some programs send a file URL as text only; the box decodes it, as
    // it never did and then refused the run for a source that "does not
    // exist".
    void fileUrlDroppedAsTextIsDecoded()
    {
        QMimeData data;
        data.setText(QUrl::fromLocalFile(root + "/Фото с дачи").toString(QUrl::FullyEncoded) + "\r\n");
        QVERIFY(DragAndDrop(window->SrcDir, data));
        QCOMPARE(window->SrcDir->text(), root + "/Фото с дачи");
    }

    // Anything that is no local path is no folder: a web address is refused,
    // and plain text is dropped into the text as the box always took it.
    void otherDropsKeepTheirOldMeaning()
    {
        window->DstDir->setText(QStringLiteral("/было"));
        QMimeData web;
        web.setUrls({QUrl(QStringLiteral("https://example.org/Фото"))});
        QVERIFY(!DragAndDrop(window->DstDir, web));
        QCOMPARE(window->DstDir->text(), QStringLiteral("/было"));

        window->DstDir->clear();
        QMimeData text;
        text.setText(QStringLiteral("Фото"));
        QVERIFY(DragAndDrop(window->DstDir, text));
        QCOMPARE(window->DstDir->text(), QStringLiteral("Фото"));
    }

    // "~" is the home folder, as a shell reads it; nowhere else.
    void expandHome_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        QTest::newRow("home alone") << "~"
                                    << "@";
        QTest::newRow("folder in home") << "~/Фото с дачи"
                                        << "@/Фото с дачи";
        QTest::newRow("home with a slash") << "~/"
                                           << "@/";
        QTest::newRow("another user's home is left") << "~gost/Фото"
                                                     << "~gost/Фото";
        QTest::newRow("tilde inside a path is a letter") << "/srv/~/Фото"
                                                         << "/srv/~/Фото";
        QTest::newRow("tilde in a name is a letter") << "~Фото"
                                                     << "~Фото";
        QTest::newRow("absolute path as it is") << "/tmp/x"
                                                << "/tmp/x";
    }

    void expandHome()
    {
        QFETCH(QString, typed);
        QFETCH(QString, path);
        const QByteArray home = qgetenv("HOME");
        const auto restore = qScopeGuard([&] { qputenv("HOME", home); });
        qputenv("HOME", root.toLocal8Bit());
        QCOMPARE(ExpandHome(typed), path.replace(QLatin1Char('@'), root));
    }

    // Typing offers the existing folders that complete the text, and no
    // file; "~" stands for the home folder. The arrow keys move through the
    // offer without touching the box; Enter chooses, and fills the box.
    void typingOffersFoldersOnly_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("SrcDir") << "SrcDir"
                                << "@/Фо";
        QTest::newRow("DstDir") << "DstDir"
                                << "@/Фо";
        QTest::newRow("SrcDir, home") << "SrcDir"
                                      << "~/Фо";
        // Case is ignored, in Cyrillic as in Latin.
        QTest::newRow("SrcDir, lower case") << "SrcDir"
                                            << "@/фо";
        QTest::newRow("DstDir, upper case") << "DstDir"
                                            << "@/ФО";
    }

    void typingOffersFoldersOnly()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        const QByteArray home = qgetenv("HOME");
        const auto restore = qScopeGuard([&] { qputenv("HOME", home); });
        qputenv("HOME", root.toLocal8Bit());
        auto* edit = window->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        QCompleter* const completer = OpenOffer(edit, typed.replace(QLatin1Char('@'), root));
        QVERIFY(completer);
        QStringList offered;
        for (int row = 0; row < completer->completionCount(); ++row) {
            completer->setCurrentRow(row);
            offered << completer->currentCompletion();
        }
        offered.sort();
        QCOMPARE(offered, (QStringList{root + "/Фонд", root + "/Фото с дачи"}));

        TypeText(edit, QStringLiteral("т"));
        QTRY_COMPARE_WITH_TIMEOUT(completer->completionCount(), 1, 10000);
        QTest::keyClick(completer->popup(), Qt::Key_Down);
        QTest::keyClick(completer->popup(), Qt::Key_Up);
        QTest::keyClick(completer->popup(), Qt::Key_Down);
        QCOMPARE(edit->text(), typed + "т");
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        QCOMPARE(edit->text(), root + "/Фото с дачи");
        QVERIFY(!completer->popup()->isVisible());
    }

    // A click on an entry chooses it.
    void clickOnAnEntryChoosesIt()
    {
        QCompleter* const completer = OpenOffer(window->SrcDir, root + "/Фот");
        QVERIFY(completer);
        QAbstractItemView* const list = completer->popup();
        QCOMPARE(completer->completionCount(), 1);
        const QRect entry = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, entry.center());
        QCOMPARE(window->SrcDir->text(), root + "/Фото с дачи");
    }

    // While a box offers folders, every other control that takes a click
    // stays in sight, and a click on the other box reaches it: the offer
    // closes, the box clicked takes the focus, and the box that offered
    // keeps what was typed. Ten folders make a list taller than the room
    // between the controls.
    void clickOnTheOtherBoxReachesIt_data()
    {
        QTest::addColumn<QString>("typedInto");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("typed");
        QTest::newRow("from SrcDir to DstDir") << "SrcDir"
                                               << "DstDir"
                                               << "/Фо";
        QTest::newRow("from DstDir to SrcDir") << "DstDir"
                                               << "SrcDir"
                                               << "/Фо";
        QTest::newRow("from SrcDir, ten folders") << "SrcDir"
                                                  << "DstDir"
                                                  << "/";
        QTest::newRow("from DstDir, ten folders") << "DstDir"
                                                  << "SrcDir"
                                                  << "/";
    }

    void clickOnTheOtherBoxReachesIt()
    {
        QFETCH(QString, typedInto);
        QFETCH(QString, clicked);
        QFETCH(QString, typed);
        for (int i = 1; i <= 8; ++i)
            QVERIFY(QDir().mkpath(root + QStringLiteral("/Папка %1").arg(i)));
        auto* edit = window->findChild<QLineEdit*>(typedInto);
        auto* other = window->findChild<QLineEdit*>(clicked);
        QVERIFY(edit && other);
        other->setText(QStringLiteral("/было"));
        QCompleter* const completer = OpenOffer(edit, root + typed);
        QVERIFY(completer);
        QAbstractItemView* const list = completer->popup();
        QVERIFY(list->height() >= list->sizeHintForRow(0));
        for (const QWidget* control : window->findChildren<QWidget*>())
            if (control != edit && control->isVisible() && (control->focusPolicy() & Qt::ClickFocus))
                QVERIFY2(!list->geometry().intersects(QRect(control->mapToGlobal(QPoint(0, 0)), control->size())),
                         qPrintable(QStringLiteral("the offer at %1,%2 %3x%4 covers %5")
                                        .arg(list->x())
                                        .arg(list->y())
                                        .arg(list->width())
                                        .arg(list->height())
                                        .arg(control->objectName())));

        // Through the window system, as a person's click comes, so that the
        // open offer gets it first.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          other->mapTo(window.get(), other->rect().center()));
        QTRY_VERIFY_WITH_TIMEOUT(!list->isVisible(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), other, 10000);
        QCOMPARE(edit->text(), root + typed);
        QCOMPARE(other->text(), QStringLiteral("/было"));
    }

    // With the window at the top of the screen, above the source box there
    // is no room, and below each box little before the next control: the
    // offer still opens where the screen has room, a few entries tall at
    // least, on the screen and clear of the box typed into.
    void offerAtTheTopOfTheScreenShowsAFewEntries_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("SrcDir") << "SrcDir";
        QTest::newRow("DstDir") << "DstDir";
    }

    void offerAtTheTopOfTheScreenShowsAFewEntries()
    {
        QFETCH(QString, box);
        for (int i = 1; i <= 8; ++i)
            QVERIFY(QDir().mkpath(root + QStringLiteral("/Папка %1").arg(i)));
        const QRect screen = window->screen()->availableGeometry();
        window->move(screen.topLeft());
        QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry().topLeft(), screen.topLeft(), 10000);
        auto* edit = window->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        QCompleter* const completer = OpenOffer(edit, root + "/");
        QVERIFY(completer);
        QAbstractItemView* const list = completer->popup();
        const QRect placed = list->geometry();
        qInfo() << "screen" << screen << "box" << QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()) << "offer"
                << placed;
        QVERIFY2(placed.height() >= 3 * list->sizeHintForRow(0),
                 qPrintable(QStringLiteral("%1 px").arg(placed.height())));
        QVERIFY(screen.contains(placed));
        QVERIFY(!placed.intersects(QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size())));
    }

    // Tab leaves the box: the offer goes with it, and the box keeps what was
    // typed.
    void leavingTheBoxWithdrawsTheOffer()
    {
        QCompleter* const completer = OpenOffer(window->SrcDir, root + "/Фо");
        QVERIFY(completer);
        QTest::keyClick(completer->popup(), Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(!completer->popup()->isVisible(), 10000);
        QCOMPARE(QApplication::focusWidget(), window->DstDir);
        QCOMPARE(window->SrcDir->text(), root + "/Фо");
    }

private:
    // Types `text` into `box`, in the active window, and waits until the box
    // offers two folders or more; the box's completer, or null.
    QCompleter* OpenOffer(QLineEdit* box, const QString& text)
    {
        if (!QTest::qWaitForWindowActive(window.get()))
            return nullptr;
        box->setFocus();
        TypeText(box, text);
        auto* const completer = box->findChild<QCompleter*>();
        if (!completer)
            return nullptr;
        const bool offered = QTest::qWaitFor(
            [&] { return completer->popup()->isVisible() && completer->completionCount() >= 1; }, 10000);
        return offered ? completer : nullptr;
    }

    std::unique_ptr<QTemporaryDir> temp;
    QString root;
};

QTEST_MAIN(DirectoryBoxTest)
#include "DirectoryBoxTest.moc"
