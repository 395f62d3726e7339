/*
 * Wraps another TargetWriter: each call goes to `inner_` first, and a line is printed only when a
 * copy or a new directory succeeded. The results go back unchanged, so the caller decides as it
 * would without the wrapper.
 */
#include "cli/VerboseTarget.h"

#include "cli/ProgressTicker.h"
#include "cli/ShellQuoting.h"

bool VerboseTarget::NameTaken(const std::string& targetPath)
{
    return inner_.NameTaken(targetPath);
}

void VerboseTarget::ToCreatedForm(std::string& targetPath) const
{
    inner_.ToCreatedForm(targetPath);
}

std::error_code VerboseTarget::Copy(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                                    std::optional<FileId>& created)
{
    const std::error_code failed = inner_.Copy(sourcePath, sourceKind, targetPath, created);
    if (!failed)
        progress_.Print(ShellQuoted(sourcePath) + " -> " + ShellQuoted(targetPath) + "\n", false);
    return failed;
}

bool VerboseTarget::MakeDirectory(const std::string& path)
{
    const bool made = inner_.MakeDirectory(path);
    // A dry run still returns what `inner_` gave; just the line is left out.
    if (made && !dryRun_)
        progress_.Print("kalvorin-cli: created directory " + ShellQuoted(path) + "\n", true);
    return made;
}
