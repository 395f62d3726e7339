#pragma once

#include <optional>
#include <string>
#include <system_error>

#include "copyrun/FileId.h"

// One file's copy taken apart, so that several files can be written at once
// while their names are still chosen, and taken, one after the other in the
// listing's order (see FileSystem::BeginCopy): the content is written first,
// where no name of the target shows it, on any thread; the name is given
// afterwards, on the thread that began the copy. What is not named when the
// object goes is removed, so that no part of a file is ever left under a
// name of the target.
class PendingCopy {
public:
    virtual ~PendingCopy() = default;

    // Writes the whole content and the attributes; once. Empty on success,
    // otherwise the system's reason, which the copy then fails with
    // whatever name it is given.
    virtual std::error_code Write() = 0;

    // Gives the written file the new name `targetPath`, never replacing an
    // entry: "file exists" when the name is taken, and the same file may
    // then be named again under another name. Empty on success, and then
    // `created`, when given, holds the new file's identity; otherwise the
    // system's reason. Called only after Write succeeded.
    virtual std::error_code Publish(const std::string& targetPath, std::optional<FileId>* created) = 0;
};
