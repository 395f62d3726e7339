#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <sys/types.h>

// The identity of a file on disk.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

// What the source directory's listing said an entry is, links not followed.
// A file listed as a regular file is opened without being looked at first;
// any other source is looked at before it is opened, so that no device or
// FIFO is opened. Either way the open file is checked again.
enum class ListedKind { Unknown, RegularFile };

// What the copy of one file asks of the target directory. The real writer
// uses the file services; a dry run only remembers the names it would take.
class TargetWriter {
public:
    virtual ~TargetWriter() = default;
    // True when any entry of that name exists (file, directory, link, ...).
    virtual bool NameTaken(const std::string& targetPath) = 0;
    // Copies without ever replacing an entry; empty on success, else why
    // the copy failed, as the system said it. On success `created` receives
    // the identity of the new file.
    virtual std::error_code Copy(const std::string& sourcePath, ListedKind sourceKind,
                                 const std::string& targetPath, std::optional<FileId>& created) = 0;
    // Creates the target directory itself (its last level only); by default
    // for real.
    virtual bool MakeDirectory(const std::string& path);
};

// The writer that copies for real.
TargetWriter& DiskTarget();
