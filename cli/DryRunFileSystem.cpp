#include "cli/DryRunFileSystem.h"

#include "conversion/LogSink.h"
#include "copyrun/RunTexts.h"

bool DryRunFileSystem::IsDirectory(const std::string& path)
{
    return made_.contains(path) || Inner().IsDirectory(path);
}

bool DryRunFileSystem::NameTaken(const std::string& path)
{
    return taken_.contains(path) || made_.contains(path) || Inner().NameTaken(path);
}

std::error_code DryRunFileSystem::MakeDirectory(const std::string& path)
{
    if (made_.contains(path))
        return std::make_error_code(std::errc::file_exists);
    if (const std::error_code refused = Inner().WhyNoDirectory(path))
        return refused;
    made_.insert(path);
    return {};
}

std::error_code DryRunFileSystem::CopyToNewName(const std::string& sourcePath, ListedKind,
                                                const std::string& targetPath, const std::atomic<bool>&,
                                                std::optional<FileId>*)
{
    // Fails where the real copy would fail for certain: a taken name, or
    // what the checks find (a source that is not a regular file among it).
    if (NameTaken(targetPath))
        return std::make_error_code(std::errc::file_exists);
    if (const std::error_code refused = Inner().WhyNoCopy(sourcePath, targetPath))
        return refused;
    taken_.insert(targetPath);
    log_.AddToLog(DryRunLine(sourcePath, targetPath));
    return {};
}
