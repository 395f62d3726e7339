#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "conversion/NamingOptions.h"
#include "conversion/Transliteration.h"
#include "copyrun/FileSystem.h"
#include "copyrun/PassControl.h"
#include "copyrun/RunHost.h"
#include "copyrun/RunStart.h"
#include "copyrun/RunState.h"
#include "copyrun/RunTexts.h"
#include "ui/ApplicationMessageBox.h"
#include "ui/QueuedRunHost.h"
#include "ui/StartNaming.h"
#include "ui/WindowContracts.h"
#include "ui/form/FormDescription.h"

// The main window whatever its toolkit: the directories of the run, the
// handlers that the form binds, the window's side of the log and of the copy
// run, and which run button takes the focus. Written once, so that the
// windows cannot drift apart.
//
// `Form`, the toolkit's TForm1, derives from it, holds the controls under
// the form's names, makes the run host, and gives what only a toolkit can
// do, as ToolkitForm and RunHostWindow name it.
template <class Form>
class FormWindow {
public:
    // The directories of the current or last run, each ending in one
    // separator; empty until a run starts.
    std::string SrcPath;
    std::string DstPath;

    // How the start button launches a pass and the file system it goes
    // through: the system's; tests put one of their own here. Its naming,
    // from the command line, is the converter test's too.
    RunStartOptions RunOptions{SystemFileSystem()};

    // The converter test: the text of TestFilename as one name into the log,
    // or the box that says the conversion failed.
    void Button1Click()
    {
        std::string result;
        if (DoOneTlit(Self().BoxText(Self().TestFilename), result))
            AddToLog(result);
        else
            MessageBox(ConversionFailedBox, ErrorCaption, Mb::Ok | Mb::IconError);
    }

    // Checks the inputs and launches a pass; the window's directories are
    // set as the run start leaves them.
    void StartBtnClick()
    {
        Form& form = Self();
        const RunInputs inputs{form.BoxText(form.MaxFNameEdit), form.DirectoryIn(form.SrcDir),
                               form.DirectoryIn(form.DstDir)};
        RunPaths paths{SrcPath, DstPath};
        ::StartBtnClick(inputs, paths, runHost_, RunOptions);
        SrcPath = paths.SrcPath;
        DstPath = paths.DstPath;
    }

    // Names files, in the run and in the converter test, as `naming` says
    // (from the command line), and tells in the title which naming is in
    // force when it is not the default.
    void UseNaming(const NamingOptions& naming)
    {
        RunOptions.naming = naming;
        Self().ShowTitle(TitleWithNaming(std::string(MainForm().window.caption), naming));
    }

    // Stops the running pass after the file in hand.
    void Button2Click() { WorkRunning = false; }

    // The progress display, once a second.
    void Timer1Timer() { Self().ShowCaption(Self().ResultLabel, ProcessedFilesText(ProcessedCount.load())); }

    // Empties the log.
    void Button3Click() { Self().ClearLog(); }

    // Selects the whole log and puts it on the clipboard, CR LF between lines.
    void Button4Click() { Self().CopyLog(); }

    // Converts one name as the run names files; an empty one logs its error
    // line and gives false.
    bool DoOneTlit(std::string sname, std::string& result)
    {
        return ConvertName(sname, result, *runHost_, RunOptions.naming);
    }

    // Appends one line to the log. Callable from any thread: a line from
    // another thread is handed to the window's thread and keeps its order.
    void AddToLog(std::string line) { runHost_->AddToLog(std::move(line)); }

    // The message box of the application (Id:: of the button pressed).
    int MessageBox(const std::string& text, const std::string& caption, int flags)
    {
        return ApplicationMessageBox(text, caption, flags);
    }

    // The window is going: from now on nothing that a pass asks of it
    // reaches it, and a pass waiting for a box gets No.
    void DetachRunHost() { runHost_->Detach(); }

    // Runs the handler that the form binds to a control by its name; None
    // does nothing. Each toolkit routes its controls' events here.
    void RunHandler(Handler handler)
    {
        switch (handler) {
        case Handler::Button1Click:
            return Button1Click();
        case Handler::StartBtnClick:
            return StartBtnClick();
        case Handler::Button2Click:
            return Button2Click();
        case Handler::Timer1Timer:
            return Timer1Timer();
        case Handler::Button3Click:
            return Button3Click();
        case Handler::Button4Click:
            return Button4Click();
        case Handler::None:
            return;
        }
    }

    // Turns StartBtn or Button2 on or off, keeping the focus on the two. A
    // run switches them one after the other. The focus on the one going off
    // moves to the other, and waits in the window while that one is still
    // off: left to itself it would be lost, or go on to the next control,
    // the log's clear button, which the next Space would press.
    void SetRunButtonEnabled(RunButton which, bool enabled)
    {
        Form& form = Self();
        const auto button = which == RunButton::Start ? form.StartBtn : form.Button2;
        const auto other = which == RunButton::Start ? form.Button2 : form.StartBtn;
        if (!enabled && form.HasFocus(button)) {
            if (form.IsEnabled(other)) {
                form.MoveFocus(other);
            } else {
                form.MoveFocus(form.WindowItself());
                focusAwaits_ = which == RunButton::Start ? RunButton::Stop : RunButton::Start;
            }
        }
        form.Enable(button, enabled);
        if (enabled && focusAwaits_ == which) {
            if (form.HasFocus(form.WindowItself()))
                form.MoveFocus(button);
            focusAwaits_.reset();
        }
    }

protected:
    // Made by the toolkit's window, once its type is complete.
    FormWindow() { static_assert(ToolkitForm<Form>, "a toolkit's window gives what ToolkitForm names"); }
    ~FormWindow() = default;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // What the core sees of the window; the toolkit's window makes it first.
    std::shared_ptr<QueuedRunHost<Form>> runHost_;

private:
    Form& Self() { return static_cast<Form&>(*this); }

    // The run button that takes the focus once it is enabled, if any.
    std::optional<RunButton> focusAwaits_;
};
