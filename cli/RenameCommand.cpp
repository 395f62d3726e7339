#include "cli/RenameCommand.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "cli/CommandLine.h"
#include "cli/DryRunFileSystem.h"
#include "cli/MapFileSystem.h"
#include "cli/ShellQuoting.h"
#include "cli/StandardStreams.h"
#include "cli/StopSignals.h"
#include "conversion/LogSink.h"
#include "copyrun/ExitStatus.h"
#include "copyrun/NameSearch.h"
#include "copyrun/ParseMaxLength.h"
#include "copyrun/PassControl.h"
#include "copyrun/RunPaths.h"
#include "copyrun/SameEntry.h"
#include "copyrun/TargetName.h"

namespace {

// The conversion's own lines (an empty name), on standard error.
class ErrorLog : public LogSink {
public:
    void AddToLog(std::string line) override { WriteErr("kalvorin-cli: " + line + "\n"); }
};

// What every folder's renames share.
struct RenameWalk {
    FileSystem& files;
    const RenameRequest& request;
    std::size_t maxLength;
    ErrorLog log;
    bool allRenamed = true;

    void Failed(const std::string& path, std::error_code reason)
    {
        WriteErr("kalvorin-cli: " + ShellQuoted(path) + ": " + reason.message() + "\n");
        allRenamed = false;
    }
};

// The converted name of `entry`, base and extension apart: a folder's
// whole name is its base. False, after the conversion's line, when it
// converts to nothing.
bool ConvertedForm(const ListedEntry& entry, ConvertedName& name, RenameWalk& walk)
{
    return ConvertEntryName(entry.name, entry.directory ? NameParts::WholeName : NameParts::BaseAndExtension,
                            walk.maxLength, walk.files, walk.request.naming, walk.log, name);
}

void RenameIn(const std::string& folder, RenameWalk& walk);

// Renames the entry `entry` of `folder` (a folder's contents first, with
// -r); the new name is free, and stays in `made`.
void RenameEntry(const std::string& folder, const ListedEntry& entry, NameSearch& names,
                 std::unordered_set<std::string>& made, RenameWalk& walk)
{
    FileSystem& files = walk.files;
    const std::string path = folder + entry.name;
    if (entry.directory) {
        std::error_code why;
        const std::string inner = path + files.Separator();
        if (inner.size() > files.LongestFolderPath()) {
            why = std::make_error_code(std::errc::filename_too_long);
        } else if (const std::unique_ptr<HeldFolders> held = files.HoldSubfolder(inner, true, why); held) {
            RenameIn(inner, walk);
        }
        if (why)
            walk.Failed(inner, why);
    }
    ConvertedName name;
    if (!ConvertedForm(entry, name, walk)) {
        walk.Failed(path, std::make_error_code(std::errc::invalid_argument));
        return;
    }
    std::string plain = folder;
    AppendCandidate(plain, 0, name.base, walk.maxLength, walk.request.naming.squeeze);
    plain += name.extension;
    if (plain == path)
        return;  // already in its converted form
    std::string target;
    std::error_code failed;
    // A name the entry itself holds ("foto.jpg" of "Foto.JPG" where case is
    // not told apart) is its own: renamed to, never numbered.
    if (NamesTheSameEntry(files, path, plain) && !files.RenameWithoutReplace(path, plain))
        target = plain;
    else
        failed = names.MakeUnderFreeName(
            folder, name.base, name.extension, walk.maxLength, walk.request.naming.squeeze, files, target,
            [&](const std::string& free) { return files.RenameWithoutReplace(path, free); });
    if (failed) {
        walk.Failed(path, failed);
        return;
    }
    made.insert(target.substr(folder.size()));
    if (walk.request.verbose || walk.request.dryRun)
        WriteOut("renamed " + ShellQuoted(path) + " -> " + ShellQuoted(target) + "\n");
}

// Renames every entry of the held folder `folder` (ending in the
// separator), as the listing gives them: hidden entries are left alone, as
// a copy skips them, and so are folders without -r and links to folders.
// A name the pass gave is never renamed again when the listing meets it.
void RenameIn(const std::string& folder, RenameWalk& walk)
{
    std::error_code unread;
    const std::unique_ptr<DirectoryListing> listing = walk.files.List(folder, unread);
    if (!listing) {
        walk.Failed(folder, unread);
        return;
    }
    NameSearch names;
    std::unordered_set<std::string> made;
    ListedEntry entry;
    while (!StopRequested()) {
        const ListingStep step = listing->Next(entry);
        if (step == ListingStep::End)
            return;
        if (step == ListingStep::ReadError) {
            walk.Failed(folder, std::make_error_code(std::errc::io_error));
            return;
        }
        if (entry.name == "." || entry.name == ".." || entry.hidden || entry.temporary || made.contains(entry.name))
            continue;
        if (entry.directory && (entry.link || !walk.request.recursive))
            continue;
        RenameEntry(folder, entry, names, made, walk);
    }
}

}  // namespace

// The folder is held for the walk as a run holds its folders; each
// subfolder through its parent, links never followed. The map, when asked
// for, is written as for a copy; the dry run renames nothing and names every
// rename, failing where the real one would.
int RunRename(const RenameRequest& request)
{
    FileSystem& system = SystemFileSystem();
    const std::optional<std::int32_t> maxLength = ParseMaxLength(request.maxLengthText);
    if (!maxLength || *maxLength < 5)
        return Refuse("-l " + ShellQuoted(request.maxLengthText) + ": not a length of 5 or more");
    const std::string folder = WithTrailingBackslash(system.ResolvedDirectory(request.folder), system.Separator());
    if (!system.IsDirectory(folder))
        return Refuse(ShellQuoted(request.folder) + ": Not a directory");
    MapFileSystem mapped(system);
    if (const std::optional<std::string> refused = mapped.Open(request.mapPath, request.dryRun))
        return Refuse(*refused);
    StopPassOnSignals();

    ErrorLog log;
    DryRunFileSystem dryRun(system, log);
    FileSystem& files = request.dryRun ? static_cast<FileSystem&>(dryRun) : mapped.Writing() ? mapped : system;
    RenameWalk walk{files, request, static_cast<std::size_t>(*maxLength), {}};
    {
        const std::unique_ptr<HeldFolders> held = files.HoldFolders(folder, folder);
        RenameIn(folder, walk);
    }
    if (const int signal = StopSignal()) {
        WriteErr(std::string("kalvorin-cli: the run was stopped by ") + StopSignalName(signal) + "\n");
        return ExitStatus::Stopped(signal);
    }
    return mapped.StatusAfter(walk.allRenamed ? ExitStatus::Done : ExitStatus::NotAllDone);
}
