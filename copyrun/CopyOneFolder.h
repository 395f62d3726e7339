#pragma once

#include <string>
#include <system_error>

#include "copyrun/CopyOneFile.h"

// What became of the copy of one source folder's own entry (not of what it
// holds).
struct FolderResult {
    bool made = false;
    std::error_code reason;  // why no copy was made; empty when made
    std::string targetPath;  // the new folder's full path, without a separator at its end; set when made
};

// Makes the copy of the folder `entryName` of paths.SrcPath in
// paths.DstPath: its whole name converted as a base (no extension apart), cut
// to the maximum length and numbered in front when taken, by the pass's name
// search, as a file's name. The copy is always a new folder: an existing one
// (an earlier run's too) is taken, and the next number is tried. A path
// longer than the file system lets a pass enter is refused as "file name too
// long". Writes log lines only on failure: then the reason is "invalid
// argument" for a name that converts to nothing, "file exists" when no free
// name is left, otherwise the system's.
FolderResult DoOneFolder(const std::string& entryName, const CopyContext& context);
