#pragma once

// The Windows headers as the window's code takes them. They define
// MessageBox as a macro, which would rename the window's and the run host's
// member of that name in some files and not in others; the system's box is
// called by its own name, MessageBoxW.
#include <windows.h>

// Needs the types of windows.h before it.
#include <commctrl.h>

#undef MessageBox
