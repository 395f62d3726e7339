#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "cli/RunMap.h"
#include "copyrun/ForwardingFileSystem.h"

// What --map adds to a run: a row in the map file for every file copied,
// every folder made and every entry renamed, written and handed to the system as each is made, so a
// run stopped or killed maps what it made (all but, at most, the entry made
// as it was killed). Paths are written absolute. When a row cannot be
// written, the run is asked to stop, so that nothing more is made that the
// map would miss. Everything else is `inner`'s.
class MapFileSystem : public ForwardingFileSystem {
public:
    // Writes no map until Open creates one.
    explicit MapFileSystem(FileSystem& inner)
        : ForwardingFileSystem(inner)
    {
    }

    // Creates the map file `mapPath` (none when empty) as a new file, its
    // header written, never an existing one, and reads the folder its
    // relative paths are read from (the map's paths are absolute, so that
    // undo reads them from anywhere). A dry run creates none, and refuses,
    // as the real run would, a name already taken. The refusal's text when
    // it cannot be made.
    std::optional<std::string> Open(const std::string& mapPath, bool dryRun);

    // Whether a map is being written.
    bool Writing() const { return map_ != nullptr; }

    // The run's exit status: `status`, or, after a line naming why a row
    // could not be written, NotAllDone.
    int StatusAfter(int status) const;

    // The target --create-target makes is mapped as a folder without a source.
    std::error_code MakeDirectory(const std::string& path) override;
    std::unique_ptr<HeldFolders> HoldFolders(const std::string& srcPath, const std::string& dstPath) override;
    std::error_code MakeFolderCopy(const std::string& sourcePath, const std::string& targetPath) override;
    std::error_code CopyToNewName(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                                  const std::atomic<bool>& abandon, std::optional<FileId>* created) override;
    std::unique_ptr<PendingCopy> BeginCopy(const std::string& sourcePath, ListedKind sourceKind,
                                           const std::string& dstPath, const std::atomic<bool>& abandon) override;
    std::error_code RenameWithoutReplace(const std::string& fromPath, const std::string& toPath) override;

private:
    // The source of a row that has none.
    static constexpr const char* NoSource = "-";

    // Keeps the last-write time of `folder`, before an entry is made in it,
    // unless the last entry was made there too. A folder met again after a
    // subfolder's entries gets a row once more: undo puts the oldest back
    // last.
    void KeepTimeOf(const std::string& folder);
    // Keeps the time of the folder that the entry `path` is made in.
    void KeepTimeOfFolderOf(const std::string& path);
    std::string WithoutTrailingSeparators(std::string path) const;
    void Record(MapKind kind, const std::string& sourcePath, const std::string& targetPath);
    std::string Absolute(const std::string& path) const;

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> map_{nullptr, std::fclose};
    std::string mapPath_;
    std::string workingFolder_;  // ending in its separator
    std::error_code failure_;    // why a row could not be written
    std::string lastFolder_;     // the folder whose time was kept last
};
