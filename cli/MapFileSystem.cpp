#include "cli/MapFileSystem.h"

#include <cerrno>

#include "cli/EntryStamp.h"
#include "copyrun/PassControl.h"

std::error_code MapFileSystem::MakeFolderCopy(const std::string& sourcePath, const std::string& targetPath)
{
    const std::error_code failed = Inner().MakeFolderCopy(sourcePath, targetPath);
    if (!failed)
        Record(MapKind::Folder, sourcePath, targetPath);
    return failed;
}

std::error_code MapFileSystem::CopyToNewName(const std::string& sourcePath, ListedKind sourceKind,
                                             const std::string& targetPath, const std::atomic<bool>& abandon,
                                             std::optional<FileId>* created)
{
    const std::error_code failed = Inner().CopyToNewName(sourcePath, sourceKind, targetPath, abandon, created);
    if (!failed)
        Record(MapKind::File, sourcePath, targetPath);
    return failed;
}

void MapFileSystem::Record(MapKind kind, const std::string& sourcePath, const std::string& targetPath)
{
    if (failure_)
        return;
    MapRow row;
    row.kind = kind;
    row.source = Absolute(sourcePath);
    row.target = Absolute(targetPath);
    errno = 0;
    if (!StampEntry(row.target, row)) {
        failure_ = {errno ? errno : EIO, std::generic_category()};
    } else {
        const std::string line = MapLine(row);
        if (std::fwrite(line.data(), 1, line.size(), map_) != line.size() || std::fflush(map_) != 0)
            failure_ = {errno ? errno : EIO, std::generic_category()};
    }
    if (failure_)
        RequestStop();
}

std::string MapFileSystem::Absolute(const std::string& path) const
{
    return !path.empty() && path.front() == Separator() ? path : workingFolder_ + path;
}

std::FILE* CreateMapFile(const std::string& path, std::error_code& error)
{
    errno = 0;
    // "x": created anew, never an existing file (O_EXCL).
    std::FILE* map = std::fopen(path.c_str(), "wx");
    if (map && std::fwrite(MapHeader.data(), 1, MapHeader.size(), map) == MapHeader.size() && std::fflush(map) == 0)
        return map;
    error = {errno ? errno : EIO, std::generic_category()};
    if (map) {
        // Made here, and without its header: no map at all is left.
        std::fclose(map);
        std::remove(path.c_str());
    }
    return nullptr;
}
