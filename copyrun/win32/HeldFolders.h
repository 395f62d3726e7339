#pragma once

#include <memory>
#include <string>
#include <system_error>

#include "copyrun/FileSystem.h"

// Holds the folders `srcPath` and `dstPath` until the object goes, each
// open without delete sharing: while the handle lasts, Windows refuses to
// rename or remove the folder (or a folder above it), so no other folder
// can take its place. A folder that cannot be opened is not held. Every
// level below a held folder is an entry's name, exactly as listed or made,
// however Windows would read it as text (see ExactLevelsBelow).
std::unique_ptr<HeldFolders> HoldWin32Folders(const std::string& srcPath, const std::string& dstPath);

// Holds the subfolder `path` (ending in "\") as HoldWin32Folders holds a
// folder, opened as a link itself, never through it: a link or a junction
// to a folder, met there or put in the folder's place after it was listed,
// is refused, never followed; and, when `read`, opened for listing, so that
// a folder that cannot be listed is told now. Null, with the system's
// reason in `error`, when it cannot be opened or is no folder.
std::unique_ptr<HeldFolders> HoldWin32Subfolder(const std::string& path, bool read, std::error_code& error);
