#pragma once

#include "ui/win32/WindowsApi.h"

class TForm1;

// Hands a message of the thread's queue to the window's keyboard interface
// (Tab, Shift+Tab, Enter on a button) or, where that does not take it,
// translates and dispatches it. `window` may be null.
void DeliverMessage(TForm1* window, MSG& message);

// Delivers every message waiting in the thread's queue now, for a loop that
// is not the program's own: the end of the program's loop (WM_QUIT) that the
// window's end posts is dropped.
void DeliverWaitingMessages(TForm1* window);
