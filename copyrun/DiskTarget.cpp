/*
 * Passes each request of a TargetWriter on to a FileSystem, and gives the one writer that works on
 * the system's own.
 */
#include "copyrun/TargetWriter.h"

#include "copyrun/FileSystem.h"
#include "copyrun/PassControl.h"

bool DiskTargetWriter::NameTaken(const std::string& targetPath)
{
    return files_.NameTaken(targetPath);
}

void DiskTargetWriter::ToCreatedForm(std::string& targetPath) const
{
    files_.ToCreatedForm(targetPath);
}

std::error_code DiskTargetWriter::Copy(const std::string& sourcePath, ListedKind sourceKind,
                                       const std::string& targetPath, std::optional<FileId>& created)
{
    return files_.CopyToNewName(sourcePath, sourceKind, targetPath, CopiesAbandoned(), created);
}

bool DiskTargetWriter::MakeDirectory(const std::string& path)
{
    // An error code converts to true when it holds an error, so the negation gives true for a
    // folder made.
    return !files_.MakeDirectory(path);
}

bool TargetWriter::MakeDirectory(const std::string& path)
{
    // The base class has no `files_` to ask here, so this default goes straight to the system's
    // file system.
    return !SystemFileSystem().MakeDirectory(path);
}

TargetWriter& DiskTarget()
{
    // Never destroyed: a worker that the exit did not wait for may still be
    // copying through it.
    static DiskTargetWriter* const writer = new DiskTargetWriter(SystemFileSystem());
    return *writer;
}
