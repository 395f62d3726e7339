#include "cli/CopyCommand.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cli/ConsoleHost.h"
#include "cli/DryRunFileSystem.h"
#include "cli/EntryStamp.h"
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

// The map file of --map, created before the run as a new file, and the
// folder its relative paths are read from (the map's paths are absolute, so
// that undo reads them from anywhere); none without --map and in a dry run,
// which refuses, as the real run would, a name already taken. The
// refusal's text when it cannot be made.
std::optional<std::string> OpenMap(const CopyRequest& request, FileSystem& system,
                                   std::unique_ptr<std::FILE, int (*)(std::FILE*)>& map, std::string& workingFolder)
{
    if (request.mapPath.empty())
        return std::nullopt;
    if (!CanStampEntries())
        return "--map is not supported on this system";
    std::error_code error;
    workingFolder = std::filesystem::current_path(error).string() + system.Separator();
    if (error)
        return "the working folder: " + error.message();
    if (request.dryRun) {
        if (system.NameTaken(request.mapPath))
            error = std::make_error_code(std::errc::file_exists);
    } else {
        map.reset(CreateMapFile(request.mapPath, error));
    }
    if (error)
        return ShellQuoted(request.mapPath) + ": " + error.message();
    return std::nullopt;
}

}  // namespace

int RunCopy(const CopyRequest& request)
{
    FileSystem& system = SystemFileSystem();
    // Refused before anything is tried where the file system cannot hold a
    // tree's folders for the walk: never a walk that would go wrong.
    if (request.recursive && system.LongestFolderPath() == 0) {
        WriteErr("kalvorin-cli: --recursive is not supported on this system\n");
        return ExitStatus::Refused;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> mapFile(nullptr, std::fclose);
    std::string workingFolder;
    if (const std::optional<std::string> refused = OpenMap(request, system, mapFile, workingFolder)) {
        WriteErr("kalvorin-cli: " + *refused + "\n");
        return ExitStatus::Refused;
    }
    StopPassOnSignals();
    ProgressTicker progress;
    const RefusalReasons reasons(request, system);
    auto host = std::make_shared<ConsoleHost>(request.createTarget, progress, reasons);
    DryRunFileSystem dryRun(system, *host);
    MapFileSystem mapped(system, mapFile.get(), workingFolder);
    FileSystem& files = request.dryRun ? static_cast<FileSystem&>(dryRun) : mapFile ? mapped : system;
    VerboseFileSystem verbose(files, progress, request.dryRun);

    std::optional<PassOutcome> outcome;
    RunStartOptions options(request.verbose ? verbose : files);
    options.launch = [](std::function<void()> pass) {
        pass();
        return true;
    };
    options.passEnded = [&outcome](const PassOutcome& ended) { outcome = ended; };
    options.naming = request.naming;
    options.recursive = request.recursive;

    RunPaths paths;
    StartBtnClick({request.maxLengthText, request.source, request.target}, paths, host, options);
    progress.Finish();

    if (const int signal = StopSignal()) {
        WriteErr(std::string("kalvorin-cli: the run was stopped by ") + StopSignalName(signal) + "\n");
        return ExitStatus::Stopped(signal);
    }
    if (const std::error_code failed = mapped.Failure()) {
        WriteErr("kalvorin-cli: " + ShellQuoted(request.mapPath) + ": " + failed.message() +
                 "; the run stopped, the map holds what was made before\n");
        return ExitStatus::NotAllDone;
    }
    return StatusOf(outcome);
}
