/*
 * Passes calls on to the inner file system and writes a map row for each entry that is made or
 * renamed. Each such call first keeps the last-write time of the folder about to change, then
 * forwards, and records the entry only if that succeeded. Rows go through Record, which stamps the
 * entry, writes one line and flushes it. The first failure there stays in failure_, ends the map
 * and asks the run to stop, and StatusAfter turns it into a message and an exit status. Open comes
 * first: it sets the map and the working folder that Record relies on.
 */
#include "cli/MapFileSystem.h"

#include <cerrno>
#include <filesystem>

#include "cli/EntryStamp.h"
#include "cli/NewFile.h"
#include "cli/ShellQuoting.h"
#include "cli/StandardStreams.h"
#include "copyrun/ExitStatus.h"
#include "copyrun/PassControl.h"
#include "platform/Utf8Path.h"

namespace {

std::error_code LastCError()
{
    // A failed stream call may leave errno at 0, which as an error code would read as success; EIO
    // stands in for it.
    return {errno ? errno : EIO, std::generic_category()};
}

}  // namespace

std::error_code MapFileSystem::MakeFolderCopy(const std::string& sourcePath, const std::string& targetPath)
{
    // Kept before the inner call, because making the entry changes the folder's last-write time.
    KeepTimeOfFolderOf(targetPath);
    const std::error_code failed = Inner().MakeFolderCopy(sourcePath, targetPath);
    if (!failed)
        Record(MapKind::Folder, sourcePath, targetPath);
    return failed;
}

std::error_code MapFileSystem::CopyToNewName(const std::string& sourcePath, ListedKind sourceKind,
                                             const std::string& targetPath, const std::atomic<bool>& abandon,
                                             std::optional<FileId>* created)
{
    KeepTimeOfFolderOf(targetPath);
    const std::error_code failed = Inner().CopyToNewName(sourcePath, sourceKind, targetPath, abandon, created);
    if (!failed)
        Record(MapKind::File, sourcePath, targetPath);
    return failed;
}

std::unique_ptr<PendingCopy> MapFileSystem::BeginCopy(const std::string& sourcePath, ListedKind sourceKind,
                                                      const std::string& dstPath, const std::atomic<bool>& abandon)
{
    // The callbacks get the target path handed to them, and the row is written by the second one,
    // not here. They may run after this call returns, so the source path is captured by value, and
    // this object must outlive them.
    return BeginWatchedCopy(
        sourcePath, sourceKind, dstPath, abandon,
        [this](const std::string& targetPath) { KeepTimeOfFolderOf(targetPath); },
        [this, sourcePath](const std::string& targetPath) { Record(MapKind::File, sourcePath, targetPath); });
}

std::error_code MapFileSystem::RenameWithoutReplace(const std::string& fromPath, const std::string& toPath)
{
    KeepTimeOfFolderOf(toPath);
    const std::error_code failed = Inner().RenameWithoutReplace(fromPath, toPath);
    // The kind is read from the new path, since the old one no longer names the entry.
    if (!failed)
        Record(Inner().IsDirectory(toPath) ? MapKind::RenamedFolder : MapKind::RenamedFile, fromPath, toPath);
    return failed;
}

std::error_code MapFileSystem::MakeDirectory(const std::string& path)
{
    KeepTimeOfFolderOf(path);
    const std::error_code failed = Inner().MakeDirectory(path);
    if (!failed)
        Record(MapKind::Folder, NoSource, path);
    return failed;
}

std::unique_ptr<HeldFolders> MapFileSystem::HoldFolders(const std::string& srcPath, const std::string& dstPath)
{
    // As the pass begins, before anything (the probe of whether the target
    // shows in the source among it) changes the target.
    KeepTimeOf(WithoutTrailingSeparators(dstPath));
    return Inner().HoldFolders(srcPath, dstPath);
}

std::string MapFileSystem::WithoutTrailingSeparators(std::string path) const
{
    while (path.size() > 1 && path.back() == Separator())
        path.pop_back();
    return path;
}

void MapFileSystem::KeepTimeOfFolderOf(const std::string& path)
{
    // Without this, "/dst/albom/" would give "/dst/albom" as its own folder instead of "/dst".
    const std::string entry = WithoutTrailingSeparators(path);
    const std::size_t separator = entry.rfind(Separator());
    KeepTimeOf(separator == std::string::npos ? "." : entry.substr(0, separator));
}

void MapFileSystem::KeepTimeOf(const std::string& folder)
{
    if (folder == lastFolder_)
        return;
    lastFolder_ = folder;
    Record(MapKind::FolderTime, NoSource, folder);
}

void MapFileSystem::Record(MapKind kind, const std::string& sourcePath, const std::string& targetPath)
{
    // Nothing may follow a failed row: a half-written line would run into the next one, and
    // ReadMap leaves out an unfinished line only at the very end.
    if (!map_ || failure_)
        return;
    MapRow row;
    row.kind = kind;
    row.source = sourcePath == NoSource ? NoSource : Absolute(sourcePath);
    row.target = Absolute(targetPath);
    if (const std::error_code unstamped = StampEntry(row.target, row)) {
        failure_ = unstamped;
    } else {
        const std::string line = MapLine(row);
        // A full disk may show only when the buffer is flushed, so both results count.
        if (std::fwrite(line.data(), 1, line.size(), map_.get()) != line.size() || std::fflush(map_.get()) != 0)
            failure_ = LastCError();
    }
    if (failure_)
        RequestStop();
}

std::string MapFileSystem::Absolute(const std::string& path) const
{
    // With the working folder "/home/", "out/a" becomes "/home/out/a".
    return PathOf(path).has_root_directory() ? path : workingFolder_ + path;
}

std::optional<std::string> MapFileSystem::Open(const std::string& mapPath, bool dryRun)
{
    if (mapPath.empty())
        return std::nullopt;
    mapPath_ = mapPath;
    std::error_code error;
    workingFolder_ = Utf8(std::filesystem::current_path(error)) + Separator();
    if (error)
        return "the working folder: " + error.message();
    if (dryRun) {
        if (NameTaken(mapPath))
            error = std::make_error_code(std::errc::file_exists);
    } else {
        map_.reset(CreateNewFile(mapPath, error));
        // Cleared so that LastCError can't report a value left by an earlier call.
        errno = 0;
        if (map_ && (std::fwrite(MapHeader.data(), 1, MapHeader.size(), map_.get()) != MapHeader.size() ||
                     std::fflush(map_.get()) != 0)) {
            // Made here, and without its header: no map at all is left.
            error = LastCError();
            // Closed before the removal, as Windows as a rule won't delete a file that is still
            // open.
            map_.reset();
            RemoveEntry(mapPath, false);
        }
    }
    if (error)
        return ShellQuoted(mapPath) + ": " + error.message();
    return std::nullopt;
}

int MapFileSystem::StatusAfter(int status) const
{
    if (!failure_)
        return status;
    WriteErr("kalvorin-cli: " + ShellQuoted(mapPath_) + ": " + failure_.message() +
             "; the run stopped, the map holds what was made before\n");
    return ExitStatus::NotAllDone;
}
