/*
 * Copies the entries of a folder, and with a tree walk those of the folders below it, one listing
 * at a time. CopyThreadFunc holds the folders, opens the listing, starts the workers if several
 * files may be in flight, and runs the top pass. Each entry is either handled at once or queued in
 * listing order, with files being written meanwhile, and the oldest is finished first, so names,
 * counts and log lines come out in that order. A folder entered gets a nested pass that shares the
 * workers and the stop flags, and its counts are added to its parent's.
 */
#include "copyrun/DirectoryPass.h"

#include <memory>

#include "copyrun/CopyOneFile.h"
#include "copyrun/CopyOneFolder.h"
#include "copyrun/ParseJobs.h"
#include "copyrun/PassControl.h"
#include "copyrun/RunHost.h"
#include "copyrun/RunState.h"
#include "copyrun/RunTexts.h"

// `workers_` depends on `ownCopies_.Active()`, so `ownCopies_` must stay declared before it in the
// class. A single worker thread is treated as none, since it would bring no second file in flight.
DirectoryPass::DirectoryPass(RunHost& host, const RunPaths& paths, FileSystem& files, const NamingOptions& naming,
                             DirectoryListing& listing, const TreeWalk* tree, std::string relative,
                             CopyWorkers* workers)
    : host_(host)
    , paths_(paths)
    , files_(files)
    , naming_(naming)
    , listing_(listing)
    , tree_(tree)
    , relative_(std::move(relative))
    , ownCopies_(listing, paths, files)
    , workers_(workers && workers->Count() > 1 && !ownCopies_.Active() ? workers : nullptr)
{
    if (relative_.empty())
        names_.LearnTarget(files, paths.DstPath);
}

void DirectoryPass::Run(const ListedEntry& first)
{
    // With a stop already asked, RunToEnd's loop is not entered either and gives false, so the
    // pass ends as stopped with nothing handled.
    if (!StopRequested())
        Handle(first);
    outcome_.stopped = !RunToEnd();
    // Cleared here and not in RunToEnd, which nested passes call too: a subfolder's end would
    // otherwise end its parent's loop.
    WorkRunning = false;
}

bool DirectoryPass::RunToEnd()
{
    ListedEntry entry;
    while (WorkRunning && !StopRequested() && !CopiesAbandoned()) {
        // Room is made before the next entry is read, so that a stop
        // meanwhile finds no entry read and not begun.
        if (NoRoomInFlight()) {
            FinishOldest();
            continue;
        }
        const ListingStep step = listing_.Next(entry);
        if (step == ListingStep::Entry) {
            Handle(entry);
            continue;
        }
        // Files read earlier are named and logged before the read error's line. A read error still
        // returns true: it is told by `readError`, not as a stop.
        FinishAllInFlight();
        if (step == ListingStep::ReadError) {
            outcome_.readError = true;
            host_.AddToLog(ReadErrorLine);
        }
        return true;
    }
    // A stop lets the files in hand finish; abandoned, they fail.
    FinishAllInFlight();
    return false;
}

bool DirectoryPass::NoRoomInFlight() const
{
    // Entries only logged wait behind the files, but not without end.
    constexpr std::size_t MostWaiting = 1024;
    // With 4 workers, the fourth file in flight makes this true, and the oldest entry is finished
    // before a fifth file can be read.
    return workers_ && (filesInFlight_ >= workers_->Count() || inFlight_.size() >= MostWaiting);
}

void DirectoryPass::StartInFlight(const ListedEntry& entry, bool write)
{
    auto file = std::make_unique<FileInFlight>();
    file->entry = entry;
    if (write) {
        file->copy = files_.BeginCopy(paths_.SrcPath + entry.name, entry.kind, paths_.DstPath, CopiesAbandoned());
        workers_->Write(*file);
        ++filesInFlight_;
    }
    // Only the owning pointer moves into the queue; the object keeps the address that the worker
    // was given above.
    inFlight_.push_back(std::move(file));
}

void DirectoryPass::FinishOldest()
{
    const std::unique_ptr<FileInFlight> file = std::move(inFlight_.front());
    inFlight_.pop_front();
    // An entry without a copy was never given to a worker, so its `done` would never be set and
    // waiting for it would not end.
    if (!file->copy) {
        HandleNow(file->entry);
        return;
    }
    workers_->WaitUntilWritten(*file);
    --filesInFlight_;
    const std::string& name = file->entry.name;
    Count(name, NameWrittenFile(name, *file->copy, file->written, Context()));
}

void DirectoryPass::FinishAllInFlight()
{
    while (!inFlight_.empty())
        FinishOldest();
}

CopyContext DirectoryPass::Context()
{
    return {paths_, MaxFNameLen, host_, files_, names_, ownCopies_.Active(), naming_};
}

void DirectoryPass::Failed(const std::string& name, std::error_code reason)
{
    ++outcome_.failed;
    host_.FileNotCopied(relative_ + name, reason);
}

void DirectoryPass::Handle(const ListedEntry& entry)
{
    if (!workers_) {
        HandleNow(entry);
        return;
    }
    const bool shown = !entry.hidden && !entry.temporary;
    if (entry.directory && shown && tree_ && Enters(entry)) {
        // A folder's pass uses the workers itself.
        FinishAllInFlight();
        HandleNow(entry);
        return;
    }
    // A hidden entry, or a folder that is not entered, is queued without a copy, and HandleNow
    // logs it when its turn comes.
    StartInFlight(entry, shown && !entry.directory);
}

void DirectoryPass::HandleNow(const ListedEntry& entry)
{
    bool handOver = true;
    if (entry.hidden || entry.temporary) {
        host_.AddToLog(HiddenLine(entry.name));
        handOver = false;
    }
    if (entry.directory && handOver && tree_ && Enters(entry)) {
        // A folder this run made itself is passed over without a log line or a count.
        if (!ownCopies_.Contains(listing_, entry.name))
            CopyFolder(entry.name);
        return;
    }
    // A hidden folder gets this line after its hidden line, yet counts as one skipped entry.
    if (entry.directory) {
        host_.AddToLog(DirectoryLine(entry.name));
        handOver = false;
    }
    if (!handOver) {
        ++outcome_.skipped;
        return;
    }
    if (ownCopies_.Contains(listing_, entry.name))
        return;
    Count(entry.name, DoOneFile(entry.name, entry.kind, Context()));
}

void DirectoryPass::Count(const std::string& name, const FileResult& result)
{
    // A file that got no name counts as failed but not as processed: one copied, one failed while
    // copying and one not named give 2 processed, 1 copied and 2 failed.
    if (result.outcome != FileOutcome::NotNamed)
        ++ProcessedCount;
    if (result.outcome == FileOutcome::Copied)
        ++outcome_.copied;
    else
        Failed(name, result.reason);
    ownCopies_.Keep(result);
}

// Reads `tree_` without a test, so callers check it first. When the target's identity is unknown,
// every folder that is no link and not "." or ".." is entered.
bool DirectoryPass::Enters(const ListedEntry& entry) const
{
    if (entry.link || entry.name == "." || entry.name == "..")
        return false;
    // A target inside the source is met in the walk: copying it would copy
    // the run's own copies, again and again.
    return !tree_->target || listing_.EntryIdentity(entry.name) != tree_->target;
}

// Adds one to `failed` when the folder itself cannot be copied, and nothing to `copied` when it
// can: only the files inside count there.
void DirectoryPass::CopyFolder(const std::string& name)
{
    const char separator = files_.Separator();
    RunPaths child{paths_.SrcPath + name + separator, {}};
    // Opened for reading first: a folder that cannot be read gets no copy.
    std::error_code reason;
    std::unique_ptr<HeldFolders> heldSource;
    std::unique_ptr<DirectoryListing> listing;
    if (child.SrcPath.size() > files_.LongestFolderPath())
        reason = std::make_error_code(std::errc::filename_too_long);
    else if (heldSource = files_.HoldSubfolder(child.SrcPath, true, reason); heldSource)
        listing = files_.List(child.SrcPath, reason);
    // One test for three causes: a path too long, a folder that could not be held, or one that
    // could not be listed. `reason` holds whichever it was.
    if (!listing) {
        AddBlockToLog(host_, FolderNotReadBlock(child.SrcPath));
        Failed(name, reason);
        return;
    }

    const FolderResult made = DoOneFolder(name, Context());
    if (!made.made) {
        Failed(name, made.reason);
        return;
    }
    child.DstPath = made.targetPath + separator;
    const std::unique_ptr<HeldFolders> heldTarget = files_.HoldSubfolder(child.DstPath, false, reason);
    if (!heldTarget) {
        AddBlockToLog(host_, FolderNotMadeBlock(paths_.SrcPath + name, made.targetPath));
        Failed(name, reason);
        return;
    }
    // The name kept is the part below the target: with DstPath "/out/" and the folder made as
    // "/out/abc", it is "abc".
    if (ownCopies_.Active())
        ownCopies_.Keep(
            {FileOutcome::Copied, {}, files_.IdentityOf(child.DstPath), made.targetPath.substr(paths_.DstPath.size())});
    host_.AddToLog(FolderLine(child.SrcPath, child.DstPath));

    // The pass keeps references to `child` and `*listing`, so both must outlive it.
    DirectoryPass pass(host_, child, files_, naming_, *listing, tree_, relative_ + name + separator, workers_);
    // RunToEnd instead of Run, as no first entry has been read here. Its result is not needed:
    // after a stop, the parent's loop tests the same flags itself.
    pass.RunToEnd();
    const PassOutcome& inner = pass.Outcome();
    outcome_.copied += inner.copied;
    outcome_.failed += inner.failed;
    outcome_.skipped += inner.skipped;
    outcome_.readError = outcome_.readError || inner.readError;
}

namespace {

void RestoreButtons(RunHost& host)
{
    host.SetButtonEnabled(RunButton::Start, true);
    host.SetButtonEnabled(RunButton::Stop, false);
}

}  // namespace

PassOutcome CopyThreadFunc(RunHost& host, const RunPaths& paths, FileSystem& files, const NamingOptions& naming,
                           bool recursive, std::size_t jobs)
{
    PassOutcome outcome;
    RunningPass running;
    host.SetButtonEnabled(RunButton::Start, false);
    WorkRunning = true;
    host.SetButtonEnabled(RunButton::Stop, true);
    ProcessedCount = 0;

    // Held before anything is listed or copied, until the pass ends.
    std::unique_ptr<HeldFolders> held = files.HoldFolders(paths.SrcPath, paths.DstPath);
    // The listing counts as opened only when it gives a first entry.
    std::error_code unread;  // any source that gives no entry is told as one
    std::unique_ptr<DirectoryListing> listing = files.List(paths.SrcPath, unread);
    ListedEntry first;
    // A listing that cannot be opened, gives no entry or fails on its first read ends alike: a
    // message, a log line and `noEntry`.
    if (!listing || listing->Next(first) != ListingStep::Entry) {
        listing.reset();
        WorkRunning = false;
        host.MessageBox(EmptySourceBox, ErrorCaption, Mb::IconError);
        host.AddToLog(EmptySourceLine);
        running.End();
        RestoreButtons(host);
        outcome.noEntry = true;
        return outcome;
    }

    {
        TreeWalk tree;
        if (recursive)
            tree.target = files.IdentityOf(paths.DstPath);
        // Ended, each thread, before the pass gives its claim back.
        std::optional<CopyWorkers> workers;
        // Replaced by a real number before the test below, which starts threads only for more than
        // one file.
        if (jobs == JobsSuitingTheTarget)
            jobs = files.FilesInFlightSuiting(paths.DstPath);
        if (jobs > 1)
            workers.emplace(jobs);
        // Declared after `workers`, so the pass is destroyed first and the threads are joined
        // after it.
        DirectoryPass pass(host, paths, files, naming, *listing, recursive ? &tree : nullptr, {},
                           workers ? &*workers : nullptr);
        pass.Run(first);
        outcome = pass.Outcome();
    }
    // What the run kept in its target goes before the run says it ended.
    held.reset();
    listing.reset();
    // The claim is given back before Start is enabled again, so the button does not offer a run
    // while this one still holds it.
    running.End();
    RestoreButtons(host);
    host.AddToLog(ClosingLine);
    return outcome;
}
