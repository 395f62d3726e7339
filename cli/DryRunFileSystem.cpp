#include "cli/DryRunFileSystem.h"

#include "conversion/LogSink.h"
#include "copyrun/RunTexts.h"
#include "copyrun/SameEntry.h"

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
    // In a folder it would have made, nothing is there to ask about but
    // the name's length: the longest name the usual file systems take.
    const std::size_t separator = path.rfind(Separator());
    const bool inMade = separator != std::string::npos && made_.contains(path.substr(0, separator));
    if (inMade && path.size() - separator - 1 > LongestName)
        return std::make_error_code(std::errc::filename_too_long);
    if (!inMade) {
        if (const std::error_code refused = Inner().WhyNoDirectory(path))
            return refused;
    }
    made_.insert(path);
    return {};
}

std::unique_ptr<HeldFolders> DryRunFileSystem::HoldSubfolder(const std::string& path, bool read, std::error_code& error)
{
    if (!made_.contains(path.substr(0, path.size() - 1)))
        return Inner().HoldSubfolder(path, read, error);
    return std::make_unique<HeldFolders>();
}

std::error_code DryRunFileSystem::RenameWithoutReplace(const std::string& fromPath, const std::string& toPath)
{
    // A name the entry itself holds takes the rename, as the system's does.
    if (!taken_.contains(toPath) && !made_.contains(toPath) && NamesTheSameEntry(Inner(), fromPath, toPath)) {
        taken_.insert(toPath);
        return {};
    }
    if (NameTaken(toPath))
        return std::make_error_code(std::errc::file_exists);
    // Whatever keeps a new folder from being made there keeps the rename.
    if (const std::error_code refused = Inner().WhyNoDirectory(toPath))
        return refused;
    taken_.insert(toPath);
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
