#include "cli/UndoCommand.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/EntryStamp.h"
#include "cli/RunMap.h"
#include "cli/ShellQuoting.h"
#include "cli/StandardStreams.h"
#include "copyrun/ExitStatus.h"
#include "copyrun/FileSystem.h"
#include "copyrun/SameEntry.h"
#include "platform/Utf8Path.h"

namespace {

// Whether the entry is as the run left it: the same identity and, for a
// file, the same size and last-write time.
bool StillTheRunsOwn(const MapRow& made, const MapRow& now)
{
    return made.volume == now.volume && made.file == now.file && made.size == now.size && made.seconds == now.seconds &&
           made.nanoseconds == now.nanoseconds;
}

// A folder the dry run takes as empty: every entry in it is one the undo
// would remove before it.
bool EmptiedByTheUndo(const std::string& folder, const std::unordered_set<std::string>& removed)
{
    FileSystem& files = SystemFileSystem();
    const std::string inside = folder + files.Separator();
    std::error_code unread;
    const std::unique_ptr<DirectoryListing> listing = files.List(inside, unread);
    if (!listing)
        return false;
    ListedEntry entry;
    ListingStep step;
    while ((step = listing->Next(entry)) == ListingStep::Entry)
        if (entry.name != "." && entry.name != ".." && !removed.contains(inside + entry.name))
            return false;
    return step == ListingStep::End;
}

std::optional<std::string> ReadWhole(const std::string& path, std::string& reason)
{
    errno = 0;
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) {
        reason = std::error_code(errno ? errno : ENOENT, std::generic_category()).message();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Kept(const std::string& target, const std::string& why)
{
    WriteErr("kalvorin-cli: " + ShellQuoted(target) + ": " + why + "; kept\n");
}

// What the undo has done so far, row by row, newest first.
struct Undo {
    explicit Undo(bool dryRunOnly)
        : dryRun(dryRunOnly)
    {
    }

    bool dryRun;
    bool allUndone = true;
    // A dry run's removals, and its renames back: a folder renamed back
    // is still under its new name, so paths under its old name are read
    // there.
    std::unordered_set<std::string> removed;
    std::unordered_set<std::string> renamedBack;
    std::vector<std::pair<std::string, std::string>> stillUnder;

    std::string Actual(std::string path) const
    {
        for (auto folder = stillUnder.rbegin(); folder != stillUnder.rend(); ++folder)
            if (path.starts_with(folder->first))
                path.replace(0, folder->first.size(), folder->second);
        return path;
    }

    void TakeBack(const MapRow& row)
    {
        if (row.kind == MapKind::FolderTime) {
            PutTimeBack(row);
            return;
        }
        const bool folder = IsFolderKind(row.kind);
        const bool renamed = row.kind == MapKind::RenamedFile || row.kind == MapKind::RenamedFolder;
        const std::string target = Actual(row.target);
        MapRow now;
        now.kind = row.kind;
        if (const std::error_code unstamped = StampEntry(target, now)) {
            if (unstamped == std::errc::no_such_file_or_directory) {
                WriteErr("kalvorin-cli: " + ShellQuoted(row.target) + ": already gone\n");
            } else {
                Kept(row.target, unstamped.message());
                allUndone = false;
            }
            return;
        }
        if (!StillTheRunsOwn(row, now)) {
            Kept(row.target, "changed since the run");
            allUndone = false;
            return;
        }
        if (renamed)
            RenameBack(row, target, folder);
        else
            Remove(row, target, folder);
    }

    // Silently, as the run changed it: a folder's time is put back once the
    // undo is done in it, when it is still the same folder.
    void PutTimeBack(const MapRow& row) const
    {
        const std::string target = Actual(row.target);
        MapRow now;
        now.kind = row.kind;
        if (!dryRun && row.seconds && !StampEntry(target, now) && now.volume == row.volume && now.file == row.file)
            SetLastWriteTime(target, *row.seconds, row.nanoseconds);
    }

    void Remove(const MapRow& row, const std::string& target, bool folder)
    {
        std::error_code error;
        if (!dryRun)
            error = RemoveEntry(target, folder);
        else if (folder && !EmptiedByTheUndo(target, removed))
            error = std::make_error_code(std::errc::directory_not_empty);
        if (error) {
            Kept(row.target, error == std::errc::directory_not_empty || error == std::errc::file_exists
                                 ? "not empty"
                                 : error.message());
            allUndone = false;
            return;
        }
        removed.insert(target);
        WriteOut(std::string(folder ? "removed directory " : "removed ") + ShellQuoted(row.target) + "\n");
    }

    // Never onto an entry that took the old name since.
    void RenameBack(const MapRow& row, const std::string& target, bool folder)
    {
        FileSystem& files = SystemFileSystem();
        const std::string source = Actual(row.source);
        std::error_code error;
        if (!dryRun)
            error = files.RenameWithoutReplace(target, source);
        else if (renamedBack.contains(source) || (files.NameTaken(source) && !NamesTheSameEntry(files, target, source)))
            error = std::make_error_code(std::errc::file_exists);
        if (error) {
            Kept(row.target, error == std::errc::file_exists ? "its old name is taken" : error.message());
            allUndone = false;
            return;
        }
        if (dryRun) {
            renamedBack.insert(source);
            if (folder)
                stillUnder.emplace_back(row.source + files.Separator(), target + files.Separator());
        }
        WriteOut("renamed " + ShellQuoted(row.target) + " -> " + ShellQuoted(row.source) + "\n");
    }
};

}  // namespace

// Newest entry first, so that a folder's contents go before the folder. An
// entry is taken back only while it is still the run's own
// (StillTheRunsOwn): a copy removed, a folder made only once it is empty, so
// nothing put in it since is lost; a rename renamed back, never onto an
// entry that took the old name since. An entry
// that changed, or a folder that is not empty, is reported and kept; one
// already gone is said so. Nothing is ever written or replaced. Each removal
// is said as rm -v says it, in a dry run too, which removes nothing and
// takes a folder as empty when the undo would have emptied it.
int RunUndo(const UndoRequest& request)
{
    std::string reason;
    const std::optional<std::string> text = ReadWhole(request.mapPath, reason);
    std::optional<std::vector<MapRow>> rows;
    if (text)
        rows = ReadMap(*text, reason);
    if (!rows)
        return Refuse(ShellQuoted(request.mapPath) + ": " + reason);

    // Below the folder of the map's first row (the run's target, or the
    // folder it was made in) every level is an entry's name as the run met
    // or made it: that folder is held as the run held it, so that each path
    // reaches the system so (on Windows, "точка." is not read as "точка").
    FileSystem& files = SystemFileSystem();
    std::unique_ptr<HeldFolders> held;
    if (!rows->empty() && rows->front().kind == MapKind::FolderTime) {
        const std::string root = rows->front().target + files.Separator();
        held = files.HoldFolders(root, root);
    }
    Undo undo(request.dryRun);
    for (auto row = rows->rbegin(); row != rows->rend(); ++row)
        undo.TakeBack(*row);
    return undo.allUndone ? ExitStatus::Done : ExitStatus::NotAllDone;
}
