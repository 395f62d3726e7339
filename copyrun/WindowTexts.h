#pragma once

#include <string>

// The window program's own texts beside those of the run (RunTexts.h): on
// Windows it tells how it is started in a box, in the window's language.

// The caption of the box that tells how the program is started.
inline const std::string StartUsageCaption = "Kalvorin";
// Shown for --help or -h, and for a command line of more than two folders.
inline const std::string StartUsageBox =
    "Запуск: kalvorin [КАТАЛОГ-ИСТОЧНИК [КАТАЛОГ-ЦЕЛЬ]]\n\n"
    "Принимается не более двух каталогов: первый — источник, второй — цель.";
