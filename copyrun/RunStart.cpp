/*
 * Turns a press of the start button into a launched pass, or into a refusal shown to the user. The
 * checks run in a fixed order, and the first that fails ends the start. Only when the length and
 * both directories are settled are the paths stored, the header logged and the pass claimed. The
 * copying itself runs later, in the closure handed to the launcher.
 */
#include "copyrun/RunStart.h"

#include "copyrun/DirectoryPass.h"
#include "copyrun/ParseMaxLength.h"
#include "copyrun/PassControl.h"
#include "copyrun/RunHost.h"
#include "copyrun/RunState.h"
#include "copyrun/RunTexts.h"

bool StartBtnClick(const RunInputs& inputs, RunPaths& paths, const std::shared_ptr<RunHost>& host,
                   const RunStartOptions& options)
{
    // A pass that was launched and has not ended yet owns the run state.
    if (PassClaimed())
        return false;

    const MaxLengthInput maxLength = ReadMaxLength(inputs.maxLengthText);
    // Stored before the refusal is tested, so a number that comes with a refusal stays in
    // MaxFNameLen.
    if (maxLength.number)
        MaxFNameLen = *maxLength.number;
    if (maxLength.refusal) {
        host->MessageBox(*maxLength.refusal, ErrorCaption, Mb::IconError);
        return false;
    }

    host->AddToLog(PreparingLine);
    // Read once: each directory means the same from its check to the pass.
    const std::string srcDir = options.files->ResolvedDirectory(inputs.srcDir);
    const std::string dstDir = options.files->ResolvedDirectory(inputs.dstDir);
    if (!options.files->IsDirectory(srcDir)) {
        host->MessageBox(NoSourceBox, ErrorCaption, Mb::IconError);
        host->AddToLog(NoSourceLine);
        return false;
    }
    if (!options.files->IsDirectory(dstDir)) {
        if (host->MessageBox(CreateTargetQuestion, inputs.dstDir, Mb::IconInformation | Mb::YesNo) != Id::Yes) {
            host->AddToLog(NoTargetLine);
            return false;
        }
        // A true result is the failure here: it carries the system's error.
        if (options.files->MakeDirectory(dstDir)) {
            host->MessageBox(TargetNotCreatedBox, ErrorCaption, Mb::IconError);
            AddBlockToLog(*host, TargetNotCreatedBlock);
            return false;
        }
    }

    const char separator = options.files->Separator();
    paths.SrcPath = WithTrailingBackslash(srcDir, separator);
    paths.DstPath = WithTrailingBackslash(dstDir, separator);
    AddBlockToLog(*host, RunHeaderBlock(paths.SrcPath, paths.DstPath));

    // Claimed last, so the refusals above have nothing to give back; from here on only a failed
    // launch must release it.
    if (!ClaimPass())
        return false;
    FileSystem* files = options.files;
    // The closure outlives this call, so it holds copies of the paths and options and shares
    // ownership of the host. The file system is a bare pointer and must live until the pass ends.
    const auto pass = [host, paths, files, ended = options.passEnded, naming = options.naming,
                       recursive = options.recursive, jobs = options.jobs] {
        const PassOutcome outcome = CopyThreadFunc(*host, paths, *files, naming, recursive, jobs);
        if (ended)
            ended(outcome);
    };
    if (!options.launch(pass)) {
        ReleasePass();
        host->AddToLog(LaunchFailedLine);
        return false;
    }
    return true;
}
