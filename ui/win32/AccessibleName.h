#pragma once

#include <string_view>

#include "ui/win32/WindowsApi.h"

// Gives `control` the name a screen reader says for it, which may say more
// than its caption or its label (the converter's box has no label at all).
// Through the system's annotation of a window's accessible object; false
// where the system offers none (no COM on the thread, or a system without
// it), and the control keeps the name its label or caption gives it.
bool GiveAccessibleName(HWND control, std::string_view name);
