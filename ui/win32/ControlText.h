#pragma once

#include <string>

#include "ui/win32/WindowsApi.h"

// The text of a window or control, as WM_GETTEXT gives it: UTF-16 as the
// system holds it, or UTF-8 as the program does. WM_GETTEXT reads a control
// of another process too, where GetWindowText would give nothing.
std::wstring WideTextOf(HWND control);
std::string TextOf(HWND control);
