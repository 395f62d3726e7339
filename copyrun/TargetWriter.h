#pragma once

#include <string>

#include "copyrun/FileId.h"
#include "copyrun/ListedKind.h"

// What the copy of one file asks of the target directory. The real writer
// uses the file services; a dry run only remembers the names it would take.
class TargetWriter {
public:
    virtual ~TargetWriter() = default;
    // True when any entry of that name exists (file, directory, link, ...).
    virtual bool NameTaken(const std::string& targetPath) = 0;
    // Copies without ever replacing an entry; true on success. On success,
    // `created` (when given) receives the identity of the new file.
    virtual bool Copy(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                      FileId* created) = 0;
    // Creates the target directory itself (its last level only); by default
    // for real.
    virtual bool MakeDirectory(const std::string& path);
};

// The writer that copies for real.
TargetWriter& DiskTarget();
