#include "copyrun/TargetWriter.h"

#include "copyrun/FileSystem.h"
#include "copyrun/PassControl.h"

bool DiskTargetWriter::NameTaken(const std::string& targetPath)
{
    return files_.NameTaken(targetPath);
}

bool DiskTargetWriter::Copy(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                            FileId* created)
{
    std::optional<FileId> id;
    if (files_.CopyToNewName(sourcePath, sourceKind, targetPath, CopiesAbandoned(), id))
        return false;
    if (created && id)
        *created = *id;
    return true;
}

bool DiskTargetWriter::MakeDirectory(const std::string& path)
{
    return !files_.MakeDirectory(path);
}

bool TargetWriter::MakeDirectory(const std::string& path)
{
    return !SystemFileSystem().MakeDirectory(path);
}

TargetWriter& DiskTarget()
{
    // Never destroyed: a worker that the exit did not wait for may still be
    // copying through it.
    static DiskTargetWriter* const writer = new DiskTargetWriter(SystemFileSystem());
    return *writer;
}
