#pragma once

#include <functional>
#include <memory>
#include <string>

#include "conversion/NamingOptions.h"
#include "copyrun/FileSystem.h"
#include "copyrun/PassOutcome.h"
#include "copyrun/PassThread.h"
#include "copyrun/RunPaths.h"

class RunHost;

// What the run start reads from the window.
struct RunInputs {
    std::string maxLengthText;  // the maximum-length box, as typed
    std::string srcDir;         // the source box, as typed
    std::string dstDir;         // the target box, as typed
};

// How the run start launches a pass, and the file system the run goes
// through: the caller's (the system's, a dry run's wrapper of it, or a
// test's).
struct RunStartOptions {
    explicit RunStartOptions(FileSystem& files)
        : files(&files)
    {
    }

    std::function<bool(std::function<void()>)> launch = LaunchPassThread;
    FileSystem* files;  // the directory tests, the target's creation and the pass
    // Given the outcome of the launched pass as it ends, on the pass's thread.
    std::function<void(const PassOutcome&)> passEnded;
    NamingOptions naming;    // how the pass names the copies
    bool recursive = false;  // every folder below the source copied too (see CopyThreadFunc)
    std::size_t jobs = 1;    // the most files in flight (see CopyThreadFunc)
};

// The start button, on the window's thread: checks the inputs in order,
// offers to create a missing target, sets MaxFNameLen and `paths`, writes
// the run header and launches the pass with `host`. True when a pass was
// launched. While a launched pass has not ended, launches nothing.
bool StartBtnClick(const RunInputs& inputs, RunPaths& paths, const std::shared_ptr<RunHost>& host,
                   const RunStartOptions& options);
