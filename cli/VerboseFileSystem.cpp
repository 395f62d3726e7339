/*
 * Hands each call to `Inner()` and, once it has succeeded, prints a line through `progress_`;
 * errors go back unchanged and print nothing. CopyToNewName and MakeFolderCopy know their result
 * at once, while BeginCopy leaves the line to a callback that is given the copy's path.
 */
#include "cli/VerboseFileSystem.h"

#include "cli/ProgressTicker.h"
#include "cli/ShellQuoting.h"

std::error_code VerboseFileSystem::CopyToNewName(const std::string& sourcePath, ListedKind sourceKind,
                                                 const std::string& targetPath, const std::atomic<bool>& abandon,
                                                 std::optional<FileId>* created)
{
    const std::error_code failed = Inner().CopyToNewName(sourcePath, sourceKind, targetPath, abandon, created);
    if (!failed)
        SayCopied(sourcePath, targetPath);
    return failed;
}

std::unique_ptr<PendingCopy> VerboseFileSystem::BeginCopy(const std::string& sourcePath, ListedKind sourceKind,
                                                          const std::string& dstPath, const std::atomic<bool>& abandon)
{
    // The callback holds its own copy of `sourcePath`, as the caller's string may be gone when it
    // runs; it also uses `this`, which must still exist then.
    return BeginWatchedCopy(sourcePath, sourceKind, dstPath, abandon, nullptr,
                            [this, sourcePath](const std::string& targetPath) { SayCopied(sourcePath, targetPath); });
}

std::error_code VerboseFileSystem::MakeFolderCopy(const std::string& sourcePath, const std::string& targetPath)
{
    const std::error_code failed = Inner().MakeFolderCopy(sourcePath, targetPath);
    if (!failed)
        SayCopied(sourcePath, targetPath);
    return failed;
}

void VerboseFileSystem::SayCopied(const std::string& sourcePath, const std::string& targetPath)
{
    // Quoting keeps a name with a line break on one line: a, newline, b is shown as 'a'$'\n''b'.
    progress_.Print(ShellQuoted(sourcePath) + " -> " + ShellQuoted(targetPath) + "\n", false);
}

std::error_code VerboseFileSystem::MakeDirectory(const std::string& path)
{
    const std::error_code failed = Inner().MakeDirectory(path);
    if (!failed && !dryRun_)
        progress_.Print("kalvorin-cli: created directory " + ShellQuoted(path) + "\n", true);
    return failed;
}
