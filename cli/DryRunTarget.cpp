#include "cli/DryRunTarget.h"

#include <sys/stat.h>

#include "conversion/LogSink.h"
#include "copyrun/RunTexts.h"

bool DryRunTarget::NameTaken(const std::string& targetPath)
{
    return taken_.contains(targetPath) || DiskTarget().NameTaken(targetPath);
}

bool DryRunTarget::Copy(const std::string& sourcePath, ListedKind, const std::string& targetPath, FileId*)
{
    // Fails where the real copy would fail for certain: a taken name, or a
    // source that is not a regular file.
    struct stat st {};
    if (NameTaken(targetPath) || stat(sourcePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    taken_.insert(targetPath);
    log_.AddToLog(DryRunLine(sourcePath, targetPath));
    return true;
}

bool DryRunTarget::MakeDirectory(const std::string&)
{
    return true;
}
