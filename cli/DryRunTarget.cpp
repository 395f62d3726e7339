#include "cli/DryRunTarget.h"

#include "cli/DryRunChecks.h"
#include "conversion/LogSink.h"
#include "copyrun/FileSystem.h"
#include "copyrun/RunTexts.h"

bool DryRunTarget::NameTaken(const std::string& targetPath)
{
    return taken_.contains(targetPath) || DiskTarget().NameTaken(targetPath);
}

void DryRunTarget::ToCreatedForm(std::string& targetPath) const
{
    SystemFileSystem().ToCreatedForm(targetPath);
}

std::error_code DryRunTarget::Copy(const std::string& sourcePath, ListedKind, const std::string& targetPath,
                                   std::optional<FileId>&)
{
    // Fails where the real copy would fail for certain: a taken name, or
    // what the checks find (a source that is not a regular file among it).
    if (NameTaken(targetPath))
        return std::make_error_code(std::errc::file_exists);
    if (const std::error_code refused = WhyNoCopy(sourcePath, targetPath))
        return refused;
    taken_.insert(targetPath);
    log_.AddToLog(DryRunLine(sourcePath, targetPath));
    return {};
}

bool DryRunTarget::MakeDirectory(const std::string& path)
{
    return !WhyNoDirectory(path);
}
