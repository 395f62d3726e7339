#pragma once

#include <cstdio>
#include <string>
#include <system_error>

#include "cli/RunMap.h"
#include "copyrun/ForwardingFileSystem.h"

// What --map adds to a run: a row in the map file for every file copied and
// every folder made, written and handed to the system as each is made, so a
// run stopped or killed maps what it made (all but, at most, the entry made
// as it was killed). Paths are written absolute. When a row cannot be
// written, the run is asked to stop, so that nothing more is made that the
// map would miss. Everything else is `inner`'s.
class MapFileSystem : public ForwardingFileSystem {
public:
    MapFileSystem(FileSystem& inner, std::FILE* map, std::string workingFolder)
        : ForwardingFileSystem(inner)
        , map_(map)
        , workingFolder_(std::move(workingFolder))
    {
    }

    std::error_code MakeFolderCopy(const std::string& sourcePath, const std::string& targetPath) override;
    std::error_code CopyToNewName(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                                  const std::atomic<bool>& abandon, std::optional<FileId>* created) override;

    // Why a row could not be written; empty while every row was.
    std::error_code Failure() const { return failure_; }

private:
    void Record(MapKind kind, const std::string& sourcePath, const std::string& targetPath);
    std::string Absolute(const std::string& path) const;

    std::FILE* map_;
    std::string workingFolder_;  // ending in its separator
    std::error_code failure_;
};

// Opens `path` as a new map file, its header written: never an existing
// file. Null, with the reason in `error`, when it cannot be.
std::FILE* CreateMapFile(const std::string& path, std::error_code& error);
