#pragma once

#include <memory>
#include <string>
#include <system_error>

#include "copyrun/FileSystem.h"
#include "copyrun/posix/StagingFolders.h"
#include "copyrun/posix/TargetFolderFacts.h"

// Where a run's call reaches an entry: a directory descriptor and a name
// relative to it. For a path in a folder the calling thread holds, the held
// folder's descriptor and the entry's bare name; for any other path,
// AT_FDCWD and the path itself.
struct EntryAt {
    int folder;
    std::string name;
};

// Reaches `path` (a folder's path ending in "/", then an entry's name)
// through the folder the calling thread holds, when it holds it.
EntryAt ResolveEntry(const std::string& path);

// The descriptor of the held folder `path` (ending in "/" as held), or -1
// when the calling thread holds no folder of that path.
int HeldFolder(const std::string& path);

// What the run has learned of the held folder `path` (ending in "/" as
// held), which lasts as long as the run holds it; null when the calling
// thread holds no folder of that path.
TargetFolderFacts* HeldFolderFacts(const std::string& path);

// The staging folders of the run the calling thread holds, for a copy into
// the folder `dstPath` (ending in "/"), its target or a folder below it;
// null when the thread holds no run's target there.
StagingFolders* RunStagingFolders(const std::string& dstPath);

// Holds the folders `srcPath` and `dstPath` for the calling thread, the
// pass's own, until the object goes: each is opened once, a link typed as
// its last level followed then and never again, and every entry the thread
// reaches through a path in it is reached through that descriptor. A folder
// that cannot be opened is not held; its paths reach the system as they
// are, and fail as they would. A target apart from the source keeps the
// run's staging folders, removed as the hold ends.
std::unique_ptr<HeldFolders> HoldPosixFolders(const std::string& srcPath, const std::string& dstPath);

// Holds the subfolder `path` (ending in "/") for the calling thread, opened
// through its parent's held folder with O_NOFOLLOW, so that a link put in
// its place after it was listed is not followed; for reading when `read`
// (see FileSystem::HoldSubfolder). Null, with the system's reason in
// `error`, when it cannot be opened.
std::unique_ptr<HeldFolders> HoldPosixSubfolder(const std::string& path, bool read, std::error_code& error);
