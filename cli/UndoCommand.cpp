#include "cli/UndoCommand.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/EntryStamp.h"
#include "cli/RunMap.h"
#include "cli/ShellQuoting.h"
#include "cli/StandardStreams.h"
#include "copyrun/ExitStatus.h"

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
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (!removed.contains(it->path().string()))
            return false;
    return !error;
}

std::optional<std::string> ReadWhole(const std::string& path, std::string& reason)
{
    std::ifstream in(path, std::ios::binary);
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

}  // namespace

// Newest entry first, so that a folder's contents go before the folder. An
// entry is removed only while it is still the run's own (StillTheRunsOwn); a
// folder only once it is empty, so nothing put in it since is lost. An entry
// that changed, or a folder that is not empty, is reported and kept; one
// already gone is said so. Nothing is ever written or replaced. Each removal
// is said as rm -v says it, in a dry run too, which removes nothing and
// takes a folder as empty when the undo would have emptied it.
int RunUndo(const UndoRequest& request)
{
    if (!CanStampEntries()) {
        WriteErr("kalvorin-cli: undo is not supported on this system\n");
        return ExitStatus::Refused;
    }
    std::string reason;
    const std::optional<std::string> text = ReadWhole(request.mapPath, reason);
    std::optional<std::vector<MapRow>> rows;
    if (text)
        rows = ReadMap(*text, reason);
    if (!rows) {
        WriteErr("kalvorin-cli: " + ShellQuoted(request.mapPath) + ": " + reason + "\n");
        return ExitStatus::Refused;
    }

    bool allUndone = true;
    std::unordered_set<std::string> removed;
    for (auto row = rows->rbegin(); row != rows->rend(); ++row) {
        const bool folder = row->kind == MapKind::Folder;
        MapRow now;
        now.kind = row->kind;
        errno = 0;
        if (!StampEntry(row->target, now)) {
            if (errno == ENOENT) {
                WriteErr("kalvorin-cli: " + ShellQuoted(row->target) + ": already gone\n");
            } else {
                Kept(row->target, std::error_code(errno, std::generic_category()).message());
                allUndone = false;
            }
            continue;
        }
        if (!StillTheRunsOwn(*row, now)) {
            Kept(row->target, "changed since the run");
            allUndone = false;
            continue;
        }
        std::error_code error;
        if (!request.dryRun)
            std::filesystem::remove(row->target, error);
        else if (folder && !EmptiedByTheUndo(row->target, removed))
            error = std::make_error_code(std::errc::directory_not_empty);
        if (error) {
            Kept(row->target, error == std::errc::directory_not_empty || error == std::errc::file_exists
                                  ? "not empty"
                                  : error.message());
            allUndone = false;
            continue;
        }
        removed.insert(row->target);
        WriteOut(std::string(folder ? "removed directory " : "removed ") + ShellQuoted(row->target) + "\n");
    }
    return allUndone ? ExitStatus::Done : ExitStatus::NotAllDone;
}
