#pragma once

#include <optional>
#include <string>

#include "copyrun/FileSystem.h"

// Whether `otherPath` names the very entry that `path` names, though the two
// differ: where the file system does not tell the case of letters apart
// (Windows), "Foto.JPG" is also "foto.jpg". A rename to such a name is no
// clash: it takes no other entry's name, and the system makes it.
inline bool NamesTheSameEntry(FileSystem& files, const std::string& path, const std::string& otherPath)
{
    const std::optional<FileId> entry = files.IdentityOf(path);
    return entry && files.IdentityOf(otherPath) == entry;
}
