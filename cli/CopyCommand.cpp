#include "cli/CopyCommand.h"

#include <csignal>
#include <memory>

#include "cli/ConsoleHost.h"
#include "cli/DryRunTarget.h"
#include "cli/ProgressTicker.h"
#include "copyrun/RunStart.h"
#include "copyrun/RunState.h"

namespace {

// The first interrupt stops the pass after the file in hand, as the stop
// button does; a second one ends the program at once.
extern "C" void StopPass(int)
{
    WorkRunning.store(false);
}

void StopPassOnInterrupt()
{
    struct sigaction action {};
    action.sa_handler = StopPass;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int RunCopy(const CopyRequest& request)
{
    auto host = std::make_shared<ConsoleHost>(request.createTarget);
    DryRunTarget dryRun(*host);

    RunStartOptions options;
    options.launch = [](std::function<void()> pass) {
        pass();
        return true;
    };
    if (request.dryRun)
        options.target = &dryRun;

    StopPassOnInterrupt();
    RunPaths paths;
    bool launched = false;
    {
        ProgressTicker ticker;
        launched = StartBtnClick({request.maxLengthText, request.source, request.target}, paths, host, options);
    }
    if (!launched)
        return 2;
    return host->ErrorCount() == 0 ? 0 : 1;
}
