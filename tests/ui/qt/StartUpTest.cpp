// The application object: its name, version, description and icon, and the
// guard that shows an exception escaping a handler while the window stays.

#include <memory>
#include <set>
#include <stdexcept>

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/AnsweredBoxes.h"
#include "support/LogLines.h"
#include "ui/qt/KalvorinApplication.h"
#include "ui/qt/Unit1.h"

class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void init() { boxes = std::make_unique<AnsweredBoxes>(); }
    void cleanup() { boxes.reset(); }

    void applicationIdentity()
    {
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Kalvorin"));
        QCOMPARE(QApplication::applicationVersion(), QStringLiteral("0.1.0.22"));
        QCOMPARE(qApp->property(ApplicationDescriptionProperty).toString(),
                 QStringLiteral("Преобразователь имён файлов в приемлемые для WWW"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.kalvorin.Kalvorin"));
    }

    void iconOf16By16PixelsIn16Colours()
    {
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
        const QImage image = icon.pixmap(QSize(16, 16)).toImage();
        QCOMPARE(image.size(), QSize(16, 16));
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size()) + " colours"));

        const TForm1 window;
        QCOMPARE(window.windowIcon().cacheKey(), icon.cacheKey());
    }

    // Every size the package installs is the icon's own, so that a task
    // switcher or a dock draws none scaled up.
    void iconAtEverySizeThePackageInstalls()
    {
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));  // the 16-colour image, above
        for (const int size : {32, 48, 64, 128, 256}) {
            const QString installed = QStringLiteral(KALVORIN_ICONS "/%1.png").arg(size);
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(installed));
            // That very image (compared as the window system gets it,
            // premultiplied), not the small one scaled up.
            QCOMPARE(icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     QImage(installed).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
    }

    // The desktop entry names the class X11 gives the window (its
    // application name), so that a dock matches the window to the entry.
    void desktopEntryNamesTheWindowsClass()
    {
        QFile entry(QStringLiteral(KALVORIN_DESKTOP_ENTRY));
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
        QVERIFY(lines.contains(QStringLiteral("StartupWMClass=") + QApplication::applicationName()));
    }

    void exceptionFromAHandlerIsShownAndTheWindowStays()
    {
        TForm1 window;
        window.show();
        QTimer::singleShot(0, &window, [] { throw std::runtime_error("Нет свободных таймеров"); });

        QTRY_COMPARE_WITH_TIMEOUT(boxes->shown(), QStringList{BoxText("Нет свободных таймеров", "Kalvorin", 0x10)},
                                  10000);
        QVERIFY(window.isVisible());
        // The window goes on working.
        window.TestFilename->setText(QStringLiteral("Щука"));
        QTest::mouseClick(window.Button1, Qt::LeftButton);
        QCOMPARE(LogLines(window), QStringList{"shchuka"});
    }

    void boxButtonsSpeakTheDesktopsLanguage()
    {
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm"))
            QSKIP("Qt's own Russian translations are not installed");
        const QMessageBox box(QMessageBox::Information, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Да"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Нет"));
    }

private:
    std::unique_ptr<AnsweredBoxes> boxes;
};

// QTEST_MAIN would make a plain QApplication; what is tested here is the
// program's own application object.
int main(int argc, char* argv[])
{
    // A desktop that speaks Russian, as the program's users' desktops do.
    qputenv("LC_ALL", "ru_RU.UTF-8");
    qunsetenv("LANGUAGE");
    KalvorinApplication application(argc, argv);
    StartUpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartUpTest.moc"
