#include "ui/qt/KalvorinApplication.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>

#include "ui/ProgramErrorBox.h"
#include "ui/qt/kalvorin.xpm"

KalvorinApplication::KalvorinApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Kalvorin"));
    setApplicationVersion(QStringLiteral(KALVORIN_VERSION));
    setProperty(ApplicationDescriptionProperty, QString::fromUtf8(ApplicationDescription));
    setDesktopFileName(QStringLiteral("io.github.kalvorin.Kalvorin"));
    // Every size the package installs, so that no task switcher scales up
    // a small one: the 16-colour image at 16 by 16, the rendered ones above.
    QIcon icon{QPixmap(kalvorin_xpm)};
    for (const int size : {32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);

    // The buttons of a message box ("Да", "Нет") speak the desktop's
    // language, where Qt's own translations are installed.
    auto* buttonTexts = new QTranslator(this);
    if (buttonTexts->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(buttonTexts);
}

bool KalvorinApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowProgramError(error);
    }
    return false;
}
