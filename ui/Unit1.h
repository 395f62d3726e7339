#pragma once

#include <memory>
#include <span>
#include <string>

#include <QWidget>

#include "copyrun/RunHost.h"
#include "copyrun/RunStart.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class WindowRunHost;
template <class Window>
class QueuedRunHost;

// The main window: every control of the form, the handlers bound to them,
// and the window's side of the log and of the copy run.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Sets Form1 before anything is built.
    TForm1();
    ~TForm1() override;

    // The components, owned by the window.
    QPlainTextEdit* Log;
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

    // The directories of the current or last run, each ending in one "/";
    // empty until a run starts.
    std::string SrcPath;
    std::string DstPath;

    // How the start button launches a pass and the file system it goes
    // through: the system's; tests put one of their own here.
    RunStartOptions RunOptions{SystemFileSystem()};

    // The converter test: the text of TestFilename as one name into the log.
    void Button1Click();
    // Checks the inputs and launches a pass.
    void StartBtnClick();
    // Stops the running pass after the file in hand.
    void Button2Click();
    // The progress display, once a second.
    void Timer1Timer();
    // Empties the log.
    void Button3Click();
    // Selects the whole log and puts it on the clipboard, CR LF between lines.
    void Button4Click();

    // Converts one name; an empty one logs its error line and gives false.
    bool DoOneTlit(std::string sname, std::string& result);
    // Appends one line to the log. Callable from any thread: a line from
    // another thread is handed to the window's thread and keeps its order.
    void AddToLog(std::string line);

    // The message box of the application (Id:: of the button pressed).
    int MessageBox(const std::string& text, const std::string& caption, int flags);

    // The window is going: from now on nothing that a pass asks of it
    // reaches it, and a pass waiting for a box gets No.
    void DetachRunHost();

private:
    // Lines and button changes that a worker queued reach the window through
    // its run host, which appends with AppendLogLines.
    friend class QueuedRunHost<TForm1>;

    // The append itself, on the window's thread.
    void AppendLogLines(std::span<const std::string> lines);
    // Turns StartBtn or Button2 on or off, keeping the focus on the two.
    void SetRunButtonEnabled(RunButton button, bool enabled);

    // What the core sees of the window.
    std::shared_ptr<WindowRunHost> runHost_;
    // The run button that takes the focus once it is enabled, if any.
    QPushButton* focusAwaits_ = nullptr;
};

// The one main window; null until it is being built and once it is gone.
extern TForm1* Form1;
