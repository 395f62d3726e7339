#pragma once

#include <optional>

#include <QStringList>

class TForm1;

// Reads `kalvorin [OPTION...] [SOURCE [TARGET]]` (the program's name first,
// Qt's own options already taken out). --help and --version print their text
// and end the process; a command line that cannot be used is told on
// standard error, with where to find help, and gives nothing; more than two
// folders are also told in a box (ApplicationMessageBox). Otherwise: the
// folders given, none to two.
std::optional<QStringList> ReadStartArguments(const QStringList& arguments);

// Fills the source box with the first folder and the target box with the
// second (each as FolderOf gives it); a box without one keeps its text.
void FillDirectoryBoxes(TForm1& window, const QStringList& folders);
