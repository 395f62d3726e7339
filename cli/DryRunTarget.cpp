#include "cli/DryRunTarget.h"

#include "conversion/LogSink.h"
#include "copyrun/FileSystem.h"

bool DryRunTarget::NameTaken(const std::string& targetPath)
{
    return taken_.contains(targetPath) || DiskTarget().NameTaken(targetPath);
}

std::error_code DryRunTarget::Copy(const std::string& sourcePath, ListedKind, const std::string& targetPath,
                                   std::optional<FileId>&)
{
    // Fails where the real copy would fail for certain: a taken name, or a
    // source that is not a regular file.
    if (NameTaken(targetPath))
        return std::make_error_code(std::errc::file_exists);
    if (!SystemFileSystem().IsRegularFile(sourcePath))
        return std::make_error_code(std::errc::not_supported);
    taken_.insert(targetPath);
    log_.AddToLog("<work>" + sourcePath + " -> " + targetPath + "</work>");
    return {};
}

bool DryRunTarget::MakeDirectory(const std::string&)
{
    return true;
}
