#pragma once

#include <string>

// The window programs' own texts beside those of the run (RunTexts.h): how
// each is started (on Windows in a box, in the window's language; the Qt one
// on its command line) and the caption of a box that shows an error.

// The caption of the box that tells how the program is started.
inline const std::string StartUsageCaption = "Kalvorin";
// Shown for --help or -h, and for a command line of more than two folders.
inline const std::string StartUsageBox =
    "Запуск: kalvorin [КЛЮЧИ] [КАТАЛОГ-ИСТОЧНИК [КАТАЛОГ-ЦЕЛЬ]]\n\n"
    "Принимается не более двух каталогов: первый — источник, второй — цель.\n\n"
    "Ключи имён:\n"
    "  --scheme ИМЯ — схема транслитерации (список: kalvorin-cli --list-schemes);\n"
    "  --separator - — дефис вместо «_» для прочих знаков;\n"
    "  --squeeze — без повторов «_» и «-» и без них по краям.\n\n"
    "Ключ копирования:\n"
    "  --jobs N — записывать до N файлов сразу (от 1 до 64).";

// The caption of the box that shows an error which ended what the window
// was doing.
inline const std::string ProgramErrorCaption = "Kalvorin";

// The Qt window's command line: what --help tells of it, and what it says on
// standard error of one it cannot use.
inline const std::string StartHelpDescription = "Copies files into a folder under web-safe names.";
inline const std::string StartSourceHelp = "The folder to copy from.";
inline const std::string StartTargetHelp = "The folder to copy into.";
inline const std::string StartSchemeHelp =
    "Transliterate by scheme NAME (see kalvorin-cli --list-schemes); every "
    "scheme but kalvorin writes accented Latin letters as their base letters.";
inline const std::string StartSeparatorHelp =
    "Write C (_ or -) for every character the scheme does not keep (default _).";
inline const std::string StartSqueezeHelp = "Merge runs of _ and - into one, none at either end.";
inline const std::string StartJobsHelp =
    "Write up to N files at once (1 to 64; default 8 onto a network share or FUSE, else 1); names and log are "
    "those of one at a time.";
inline const std::string StartTooManyFolders = "at most two folders are taken, SOURCE and TARGET";
inline const std::string StartRefusalHint = "Try 'kalvorin --help'.";
