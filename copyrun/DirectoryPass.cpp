#include "copyrun/DirectoryPass.h"

#include <memory>

#include "copyrun/CopyOneFile.h"
#include "copyrun/PassControl.h"
#include "copyrun/RunHost.h"
#include "copyrun/RunState.h"
#include "copyrun/RunTexts.h"

DirectoryPass::DirectoryPass(RunHost& host, const RunPaths& paths, FileSystem& files, const NamingOptions& naming,
                             DirectoryListing& listing)
    : host_(host)
    , paths_(paths)
    , files_(files)
    , naming_(naming)
    , listing_(listing)
    , ownCopies_(listing, paths, files)
{
    names_.LearnTarget(files, paths.DstPath);
}

void DirectoryPass::Run(const ListedEntry& first)
{
    if (!StopRequested())
        Handle(first);
    bool listingEnded = false;
    ListedEntry entry;
    while (WorkRunning && !StopRequested() && !CopiesAbandoned()) {
        const ListingStep step = listing_.Next(entry);
        if (step == ListingStep::Entry) {
            Handle(entry);
            continue;
        }
        WorkRunning = false;
        listingEnded = true;
        if (step == ListingStep::ReadError) {
            outcome_.readError = true;
            host_.AddToLog(ReadErrorLine);
        }
    }
    outcome_.stopped = !listingEnded;
}

void DirectoryPass::Handle(const ListedEntry& entry)
{
    bool handOver = true;
    if (entry.hidden || entry.temporary) {
        host_.AddToLog(HiddenLine(entry.name));
        handOver = false;
    }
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
    const FileResult result =
        DoOneFile(entry.name, entry.kind, {paths_, MaxFNameLen, host_, files_, names_, ownCopies_.Active(), naming_});
    if (result.outcome != FileOutcome::NotNamed)
        ++ProcessedCount;
    if (result.outcome == FileOutcome::Copied) {
        ++outcome_.copied;
    } else {
        ++outcome_.failed;
        host_.FileNotCopied(entry.name, result.reason);
    }
    ownCopies_.Keep(result);
}

namespace {

void RestoreButtons(RunHost& host)
{
    host.SetButtonEnabled(RunButton::Start, true);
    host.SetButtonEnabled(RunButton::Stop, false);
}

}  // namespace

PassOutcome CopyThreadFunc(RunHost& host, const RunPaths& paths, FileSystem& files, const NamingOptions& naming)
{
    PassOutcome outcome;
    RunningPass running;
    host.SetButtonEnabled(RunButton::Start, false);
    WorkRunning = true;
    host.SetButtonEnabled(RunButton::Stop, true);
    ProcessedCount = 0;

    // Held before anything is listed or copied, until the pass ends.
    const std::unique_ptr<HeldFolders> held = files.HoldFolders(paths.SrcPath, paths.DstPath);
    // The listing counts as opened only when it gives a first entry.
    std::unique_ptr<DirectoryListing> listing = files.List(paths.SrcPath);
    ListedEntry first;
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
        DirectoryPass pass(host, paths, files, naming, *listing);
        pass.Run(first);
        outcome = pass.Outcome();
    }
    listing.reset();
    running.End();
    RestoreButtons(host);
    host.AddToLog(ClosingLine);
    return outcome;
}
