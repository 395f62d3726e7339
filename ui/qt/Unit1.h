#pragma once

#include <span>
#include <string>

#include <QPushButton>
#include <QWidget>

#include "ui/FormWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class LogPane;
class QTimer;

// The main window in Qt: every control of the form as a widget, bound to the
// handlers of FormWindow, and what Qt does for the window's side of the log
// and of the copy run.
class TForm1 : public QWidget, public FormWindow<TForm1> {
    Q_OBJECT

public:
    // Sets Form1 before anything is built.
    TForm1();
    ~TForm1() override;

    // The components, owned by the window.
    LogPane* Log;
    QGroupBox* GroupBox1;
    QLineEdit* TestFilename;
    QPushButton* Button1;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* SrcDir;
    QLineEdit* DstDir;
    QPushButton* StartBtn;
    QPushButton* Button2;
    QLabel* ResultLabel;
    QTimer* Timer1;
    QLabel* Label3;
    QPushButton* Button3;
    QPushButton* Button4;
    QLabel* Label4;
    QLineEdit* MaxFNameEdit;
    QLabel* Label5;

    // What the shared window and the run host ask of Qt (ToolkitForm,
    // RunHostWindow), on the window's thread.
    static std::string BoxText(const QLineEdit* box);
    // "~" is the user's home, as in a shell; the box shows the path the run
    // takes.
    static std::string DirectoryIn(QLineEdit* box);
    static void ShowCaption(QLabel* label, const std::string& text);
    void ShowTitle(const std::string& text);
    void ClearLog();
    void CopyLog();
    static bool IsEnabled(const QWidget* control);
    static void Enable(QWidget* control, bool enabled);
    bool HasFocus(const QWidget* control) const;
    static void MoveFocus(QWidget* control);
    QWidget* WindowItself();
    // The append itself, on the window's thread.
    void AppendLogLines(std::span<const std::string> lines);
};

// The one main window; null until it is being built and once it is gone.
extern TForm1* Form1;
