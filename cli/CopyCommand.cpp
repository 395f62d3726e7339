/*
 * Runs one copy for the command line and turns its result into an exit status. File-system
 * wrappers are stacked over the system's own, and the run start gets the outermost through its
 * options. The pass reports back through a callback into a local, which is read once the run start
 * has returned.
 */
#include "cli/CopyCommand.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cli/ConsoleHost.h"
#include "cli/DryRunFileSystem.h"
#include "cli/MapFileSystem.h"
#include "cli/ProgressTicker.h"
#include "cli/RefusalReasons.h"
#include "cli/ShellQuoting.h"
#include "cli/StandardStreams.h"
#include "cli/StopSignals.h"
#include "cli/VerboseFileSystem.h"
#include "copyrun/ExitStatus.h"
#include "copyrun/PassOutcome.h"
#include "copyrun/RunStart.h"

namespace {

// The verdict on a run from the pass's own counts; none when no pass ran.
int StatusOf(const std::optional<PassOutcome>& outcome)
{
    // A source without a single entry is refused by the pass, with a box and
    // "Операция не выполнена", as the run start refuses: nothing was tried.
    if (!outcome || outcome->noEntry)
        return ExitStatus::Refused;
    if (outcome->failed > 0 || outcome->readError)
        return ExitStatus::NotAllDone;
    return ExitStatus::Done;
}

}  // namespace

int RunCopy(const CopyRequest& request)
{
    FileSystem& system = SystemFileSystem();
    MapFileSystem mapped(system);
    // Comes before the signal handling and the run start, so a refusal here leaves no pass begun.
    if (const std::optional<std::string> refused = mapped.Open(request.mapPath, request.dryRun))
        return Refuse(*refused);
    StopPassOnSignals();
    ProgressTicker progress;
    const RefusalReasons reasons(request, system);
    auto host = std::make_shared<ConsoleHost>(request.createTarget, progress, reasons);
    DryRunFileSystem dryRun(system, *host);
    // A dry run takes precedence and wraps the system directly, so its calls bypass the map's
    // wrapper.
    FileSystem& files = request.dryRun ? static_cast<FileSystem&>(dryRun) : mapped.Writing() ? mapped : system;
    VerboseFileSystem verbose(files, progress, request.dryRun);

    std::optional<PassOutcome> outcome;
    RunStartOptions options(request.verbose ? verbose : files);
    // Runs the pass before returning, so the locals that the wrappers and callbacks refer to
    // outlive it.
    options.launch = [](std::function<void()> pass) {
        pass();
        return true;
    };
    // Stays empty when no pass ends, which StatusOf reads as a refusal.
    options.passEnded = [&outcome](const PassOutcome& ended) { outcome = ended; };
    options.naming = request.naming;
    options.recursive = request.recursive;
    options.jobs = request.jobs;

    RunPaths paths;
    StartBtnClick({request.maxLengthText, request.source, request.target}, paths, host, options);
    progress.Finish();

    // Checked before the counts: a run stopped by SIGINT (2) gives 130 even when files had failed.
    if (const int signal = StopSignal()) {
        WriteErr(std::string("kalvorin-cli: the run was stopped by ") + StopSignalName(signal) + "\n");
        return ExitStatus::Stopped(signal);
    }
    return mapped.StatusAfter(StatusOf(outcome));
}
