#include "cli/DryRunTarget.h"

#include "conversion/LogSink.h"
#include "copyrun/FileSystem.h"

bool DryRunTarget::NameTaken(const std::string& targetPath)
{
    return taken_.contains(targetPath) || DiskTarget().NameTaken(targetPath);
}

bool DryRunTarget::Copy(const std::string& sourcePath, ListedKind, const std::string& targetPath, FileId*)
{
    // Fails where the real copy would fail for certain: a taken name, or a
    // source that is not a regular file.
    if (NameTaken(targetPath) || !SystemFileSystem().IsRegularFile(sourcePath))
        return false;
    taken_.insert(targetPath);
    log_.AddToLog("<work>" + sourcePath + " -> " + targetPath + "</work>");
    return true;
}

bool DryRunTarget::MakeDirectory(const std::string&)
{
    return true;
}
