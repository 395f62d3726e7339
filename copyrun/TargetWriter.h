#pragma once

#include <optional>
#include <string>
#include <system_error>

#include "copyrun/FileId.h"
#include "copyrun/ListedKind.h"

class FileSystem;

// What the copy of one file asks of the target directory. The real writer
// goes through a FileSystem; a dry run only remembers the names it would take.
class TargetWriter {
public:
    virtual ~TargetWriter() = default;
    // True when any entry of that name exists (file, directory, link, ...).
    virtual bool NameTaken(const std::string& targetPath) = 0;
    // Gives a new name the form the target would create it in (see
    // FileSystem::ToCreatedForm); by default names are kept as given.
    virtual void ToCreatedForm(std::string&) const {}
    // Copies without ever replacing an entry; empty on success, else why
    // the copy failed, as the system said it. On success `created` receives
    // the identity of the new file.
    virtual std::error_code Copy(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                                 std::optional<FileId>& created) = 0;
    // Creates the target directory itself (its last level only); by default
    // for real, through the system's file system.
    virtual bool MakeDirectory(const std::string& path);
};

// The writer that copies for real through `files`; a copy is abandoned
// when the program's exit abandons copies.
class DiskTargetWriter final : public TargetWriter {
public:
    explicit DiskTargetWriter(FileSystem& files)
        : files_(files)
    {
    }
    bool NameTaken(const std::string& targetPath) override;
    void ToCreatedForm(std::string& targetPath) const override;
    std::error_code Copy(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                         std::optional<FileId>& created) override;
    bool MakeDirectory(const std::string& path) override;

private:
    FileSystem& files_;
};

// The writer that copies for real through the system's file system.
TargetWriter& DiskTarget();
