#pragma once

#include <chrono>
#include <cstdlib>

#include "copyrun/PassThread.h"

// How the window program ends, whatever its toolkit.

// Closing asks nothing: a pass still running must no longer reach the
// window, and ends with the process. It may take a little while to end (it
// abandons the copy in hand); past that the process ends without it.
template <class Window>
void EndRunningPassForExit(Window* window)
{
    constexpr std::chrono::seconds PassEndLimit{3};
    if (window)
        window->DetachRunHost();
    if (!EndPassForExit(PassEndLimit))
        std::_Exit(0);
}
