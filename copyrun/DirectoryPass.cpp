#include "copyrun/DirectoryPass.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>

#include "copyrun/CopyOneFile.h"
#include "copyrun/NameSearch.h"
#include "copyrun/PassControl.h"
#include "copyrun/PassOutcome.h"
#include "copyrun/RunHost.h"
#include "copyrun/RunState.h"
#include "copyrun/RunTexts.h"

namespace {

struct FileIdHash {
    std::size_t operator()(const FileId& id) const noexcept
    {
        return std::hash<std::uint64_t>{}(id.file) ^ (std::hash<std::uint64_t>{}(id.volume) << 1);
    }
};

// The files this pass created in its own source directory, or in a target
// that shows the source again through another mount. A listing under way
// may meet them, and they must not be copied again.
class OwnCopies {
public:
    OwnCopies(const DirectoryListing& listing, const RunPaths& paths, FileSystem& files)
    {
        const std::optional<FileId> source = listing.Identity();
        const std::optional<FileId> target = files.IdentityOf(paths.DstPath);
        active_ = source && target && *source == *target;
        // Seen through an overlay or a FUSE passthrough, the same files have
        // other identities there: the copies are known by their names.
        byName_ = !active_ && files.TargetShowsInSource(paths.SrcPath, paths.DstPath);
        active_ = active_ || byName_;
    }

    // Whether the target is the source directory itself: only then are the
    // new copies' identities wanted.
    bool Active() const { return active_; }

    // Remembers a new copy, when the target is the source directory itself.
    void Keep(const FileResult& result)
    {
        if (byName_ && result.outcome == FileOutcome::Copied)
            names_.insert(result.createdName);
        else if (active_ && result.created)
            created_.insert(*result.created);
    }

    bool Contains(const DirectoryListing& listing, const std::string& name) const
    {
        if (byName_)
            return names_.contains(name);
        if (!active_ || created_.empty())
            return false;
        const std::optional<FileId> id = listing.EntryIdentity(name);
        return id && created_.contains(*id);
    }

private:
    bool active_ = false;
    bool byName_ = false;
    std::unordered_set<FileId, FileIdHash> created_;
    std::unordered_set<std::string> names_;
};

void HandleEntry(const ListedEntry& entry, const DirectoryListing& listing, const RunPaths& paths, RunHost& host,
                 FileSystem& files, OwnCopies& ownCopies, NameSearch& names, const NamingOptions& naming,
                 PassOutcome& outcome)
{
    bool handOver = true;
    if (entry.hidden || entry.temporary) {
        host.AddToLog(HiddenLine(entry.name));
        handOver = false;
    }
    if (entry.directory) {
        host.AddToLog(DirectoryLine(entry.name));
        handOver = false;
    }
    if (!handOver) {
        ++outcome.skipped;
        return;
    }
    if (ownCopies.Contains(listing, entry.name))
        return;
    const FileResult result =
        DoOneFile(entry.name, paths, MaxFNameLen, host, files, entry.kind, &names, ownCopies.Active(), naming);
    if (result.outcome != FileOutcome::NotNamed)
        ++ProcessedCount;
    if (result.outcome == FileOutcome::Copied) {
        ++outcome.copied;
    } else {
        ++outcome.failed;
        host.FileNotCopied(entry.name, result.reason);
    }
    ownCopies.Keep(result);
}

void RestoreButtons(RunHost& host)
{
    LiftStopRequest();
    ReleasePass();
    host.SetButtonEnabled(RunButton::Start, true);
    host.SetButtonEnabled(RunButton::Stop, false);
}

}  // namespace

PassOutcome CopyThreadFunc(RunHost& host, const RunPaths& paths, FileSystem& files, const NamingOptions& naming)
{
    PassOutcome outcome;
    const RunningPass running;
    host.SetButtonEnabled(RunButton::Start, false);
    WorkRunning = true;
    host.SetButtonEnabled(RunButton::Stop, true);
    ProcessedCount = 0;

    // Held before anything is listed or copied, until the pass ends.
    const std::unique_ptr<HeldFolders> held = files.HoldFolders(paths.SrcPath, paths.DstPath);
    // The listing counts as opened only when it gives a first entry.
    std::unique_ptr<DirectoryListing> listing = files.List(paths.SrcPath);
    ListedEntry entry;
    if (!listing || listing->Next(entry) != ListingStep::Entry) {
        listing.reset();
        WorkRunning = false;
        host.MessageBox(EmptySourceBox, ErrorCaption, Mb::IconError);
        host.AddToLog(EmptySourceLine);
        RestoreButtons(host);
        outcome.noEntry = true;
        return outcome;
    }

    OwnCopies ownCopies(*listing, paths, files);
    NameSearch names;
    names.LearnTarget(files, paths.DstPath);
    // A stop asked before the pass began leaves even the first entry alone.
    if (!StopRequested())
        HandleEntry(entry, *listing, paths, host, files, ownCopies, names, naming, outcome);
    bool listingEnded = false;
    while (WorkRunning && !StopRequested() && !CopiesAbandoned()) {
        const ListingStep step = listing->Next(entry);
        if (step == ListingStep::Entry) {
            HandleEntry(entry, *listing, paths, host, files, ownCopies, names, naming, outcome);
            continue;
        }
        WorkRunning = false;
        listingEnded = true;
        if (step == ListingStep::ReadError) {
            outcome.readError = true;
            host.AddToLog(ReadErrorLine);
        }
    }
    outcome.stopped = !listingEnded;
    listing.reset();
    RestoreButtons(host);
    host.AddToLog(ClosingLine);
    return outcome;
}
