#pragma once

#include <exception>

#include "copyrun/RunHost.h"
#include "ui/ApplicationMessageBox.h"
#include "ui/WindowTexts.h"

// Shows an error that ended what the window was doing: its message in the
// application's box, with the error icon and an OK button, captioned with the
// program's name. Both windows show every such error so, and go on.
inline void ShowProgramError(const std::exception& error)
{
    ApplicationMessageBox(error.what(), ProgramErrorCaption, Mb::Ok | Mb::IconError);
}
