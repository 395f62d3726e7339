#pragma once

#include <QApplication>

// The description of the program, kept on the application object as the
// property of this name (and in the desktop entry's Comment).
inline constexpr char ApplicationDescriptionProperty[] = "applicationDescription";
inline constexpr char ApplicationDescription[] = "Преобразователь имён файлов в приемлемые для WWW";

// The application object: names the program, gives it its icon, and shows
// every exception that escapes an event handler instead of ending the
// program, so that the window stays open.
class KalvorinApplication : public QApplication {
public:
    KalvorinApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
