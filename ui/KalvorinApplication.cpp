/*
 * Gives the Qt application its identity and turns a standard exception that escapes an event's
 * handling into a message box, after which the event loop goes on.
 */
#include "ui/KalvorinApplication.h"

#include <QIcon>
#include <QPixmap>

#include "copyrun/RunHost.h"
#include "ui/ApplicationMessageBox.h"
#include "ui/kalvorin.xpm"

KalvorinApplication::KalvorinApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Kalvorin"));
    setApplicationVersion(QStringLiteral(KALVORIN_VERSION));
    setProperty(ApplicationDescriptionProperty, QString::fromUtf8(ApplicationDescription));
    setDesktopFileName(QStringLiteral("kalvorin"));
    setWindowIcon(QIcon(QPixmap(kalvorin_xpm)));
}

bool KalvorinApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // Nested event loops deliver through here as well, so the innermost delivery catches the
        // exception first.
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    }
    // Reached only after an exception: the event is reported as not handled.
    return false;
}

void ShowException(const std::exception& error)
{
    ApplicationMessageBox(error.what(), QApplication::applicationName().toStdString(), Mb::Ok | Mb::IconError);
}
