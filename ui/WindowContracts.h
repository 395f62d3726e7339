#pragma once

#include <concepts>
#include <span>
#include <string>

#include "copyrun/RunHost.h"

// What each toolkit's window offers the code that both windows share. The
// members are public, so that no shared header needs a friend in a
// toolkit's window. Checked where the shared code is first used with a
// complete window type (a window class is incomplete while it derives from
// the templates that check it).

// What a pass's worker reaches, through QueuedRunHost, on the window's
// thread: lines appended to the log in one change, a run button turned on
// or off, and the application's message box (the Id:: of the button
// pressed). Waking the window's thread is the toolkit's host's own part.
template <class Window>
concept RunHostWindow = requires(Window& window, std::span<const std::string> lines, RunButton button, bool enabled,
                                 const std::string& text, int flags)
{
    window.AppendLogLines(lines);
    window.SetRunButtonEnabled(button, enabled);
    {
        window.MessageBox(text, text, flags)
        } -> std::same_as<int>;
};

// What FormWindow asks of the toolkit's TForm1, on the window's thread,
// beside the components under the form's names:
//   BoxText(box)              the text of an edit box, UTF-8
//   DirectoryIn(box)          the directory that the source or the target box
//                             names, as the run is to take it
//   ShowCaption(label, text)  a label's new text, the label fitted to it
//   ShowTitle(text)           the window's title
//   ClearLog(), CopyLog()     empties the log; selects it all and puts it on
//                             the clipboard, CR LF between lines
//   IsEnabled(control), Enable(control, enabled)
//   HasFocus(control), MoveFocus(control), and the window itself as a place
//                             for the focus: WindowItself()
template <class Form>
concept ToolkitForm = requires(Form& form, const std::string& text, bool enabled)
{
    {
        Form::BoxText(form.TestFilename)
        } -> std::same_as<std::string>;
    {
        Form::DirectoryIn(form.SrcDir)
        } -> std::same_as<std::string>;
    form.ShowCaption(form.ResultLabel, text);
    form.ShowTitle(text);
    form.ClearLog();
    form.CopyLog();
    {
        Form::IsEnabled(form.StartBtn)
        } -> std::same_as<bool>;
    Form::Enable(form.StartBtn, enabled);
    {
        form.HasFocus(form.StartBtn)
        } -> std::same_as<bool>;
    form.MoveFocus(form.WindowItself());
};
