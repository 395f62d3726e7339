#pragma once

#include <functional>
#include <string>

// Text and caption (UTF-8) and flags (Mb::) in; the Id:: of the button
// pressed out.
using MessageBoxOperation = std::function<int(const std::string& text, const std::string& caption, int flags)>;

// A modal box over the active window, with the icon and buttons that `flags`
// select: Mb::IconError or Mb::IconInformation, and OK or, with Mb::YesNo,
// Yes and No. Closing a Yes/No box with Escape or its title bar answers No.
int ShowMessageBox(const std::string& text, const std::string& caption, int flags);

// The message box of the application: every box of the program goes through
// it, on the window's thread. ShowMessageBox unless replaced; tests put an
// answerer of their own here, so that no box waits for a person.
extern MessageBoxOperation ApplicationMessageBox;
