#pragma once

#include <optional>
#include <string>

#include "copyrun/FileSystem.h"

// Whether `otherPath` names the very entry that `path` names, though the two
// differ: where the file system does not tell the case of letters apart
// (Windows), "Foto.JPG" is also "foto.jpg". A rename to such a name is no
// clash: it takes no other entry's name, and the system makes it. Elsewhere
// a rename that refuses to replace finds such a name taken (a hard link, a
// link, or the entry itself on a case-folding file system): a clash there.
inline bool NamesTheSameEntry(FileSystem& files, const std::string& path, const std::string& otherPath)
{
    if (!files.CaseOnlyRenames())
        return false;
    const std::optional<FileId> entry = files.IdentityOf(path);
    return entry && files.IdentityOf(otherPath) == entry;
}
