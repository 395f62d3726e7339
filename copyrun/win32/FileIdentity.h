#pragma once

#include <optional>
#include <windows.h>

#include "copyrun/FileId.h"

// The identity of an open file or directory: its volume's serial number and
// its index there.
std::optional<FileId> IdentityOfHandle(HANDLE handle);

// Opens `path` (a long path) for nothing but looking at it, sharing it with
// everyone; a directory too. `followLinks` false opens a link itself.
HANDLE OpenForLooking(const wchar_t* path, bool followLinks);
