#pragma once

#include <memory>
#include <string>

#include "copyrun/FileSystem.h"

// Holds the folders `srcPath` and `dstPath` until the object goes, each
// open without delete sharing: while the handle lasts, Windows refuses to
// rename or remove the folder (or a folder above it), so no other folder
// can take its place. A folder that cannot be opened is not held.
std::unique_ptr<HeldFolders> HoldWin32Folders(const std::string& srcPath, const std::string& dstPath);
