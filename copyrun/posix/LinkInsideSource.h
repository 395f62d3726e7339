#pragma once

#include <string>

// Whether the open file `file`, reached through a symbolic link of the
// source folder, lies in that folder or in a folder below it: `folder` is
// the folder's descriptor, or AT_FDCWD with its path `folderPath`. Told by
// the paths the system gives both (through /proc); false where it cannot
// be told, so that a link is never followed out of the source on a guess.
bool LiesInsideFolder(int file, int folder, const std::string& folderPath);
