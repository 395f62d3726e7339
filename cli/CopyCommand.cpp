#include "cli/CopyCommand.h"

#include <memory>
#include <optional>
#include <string>

#include "cli/ConsoleHost.h"
#include "cli/DryRunTarget.h"
#include "cli/ProgressTicker.h"
#include "cli/StandardStreams.h"
#include "cli/StopSignals.h"
#include "cli/VerboseTarget.h"
#include "copyrun/PassOutcome.h"
#include "copyrun/RunStart.h"

namespace {

constexpr int Done = 0;
constexpr int NotAllCopied = 1;
constexpr int Refused = 2;

// The verdict on a run from the pass's own counts; none when no pass ran.
int ExitStatus(const std::optional<PassOutcome>& outcome)
{
    // A source without a single entry is refused by the pass, with a box and
    // "Операция не выполнена", as the run start refuses: nothing was tried.
    if (!outcome || outcome->noEntry)
        return Refused;
    if (outcome->failed > 0 || outcome->readError)
        return NotAllCopied;
    return Done;
}

}  // namespace

int RunCopy(const CopyRequest& request)
{
    StopPassOnSignals();
    ProgressTicker progress;
    auto host = std::make_shared<ConsoleHost>(request.createTarget, progress);
    DryRunTarget dryRun(*host);
    TargetWriter& target = request.dryRun ? static_cast<TargetWriter&>(dryRun) : DiskTarget();
    VerboseTarget verbose(target, progress, request.dryRun);

    std::optional<PassOutcome> outcome;
    RunStartOptions options;
    options.launch = [](std::function<void()> pass) {
        pass();
        return true;
    };
    options.passEnded = [&outcome](const PassOutcome& ended) { outcome = ended; };
    options.target = request.verbose ? &verbose : &target;

    RunPaths paths;
    StartBtnClick({request.maxLengthText, request.source, request.target}, paths, host, options);
    progress.Finish();

    if (const int signal = StopSignal()) {
        WriteErr(std::string("kalvorin-cli: the run was stopped by ") + StopSignalName(signal) + "\n");
        return StoppedExitStatus(signal);
    }
    return ExitStatus(outcome);
}
