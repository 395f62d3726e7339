#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "copyrun/FileSystem.h"
#include "copyrun/PassOutcome.h"
#include "copyrun/RunPaths.h"
#include "copyrun/TargetWriter.h"

class RunHost;

// Reads the maximum-length text: leading spaces, then a signed decimal
// number, or "$", "x", "X", "0x", "0X" and hexadecimal digits read as 32 bits
// in two's complement; nothing after. Empty when the text is no such number.
std::optional<std::int32_t> ParseMaxLength(std::string_view text);

// The path with one `separator` appended, unless it is empty or already ends
// in one.
std::string WithTrailingBackslash(std::string path, char separator = SystemFileSystem().Separator());

// Starts `pass` at once, on a new detached thread; false when no thread
// could be created.
bool LaunchDetached(std::function<void()> pass);

struct RunInputs {
    std::string maxLengthText;  // the maximum-length box, as typed
    std::string srcDir;         // the source box, as typed
    std::string dstDir;         // the target box, as typed
};

struct RunStartOptions {
    std::function<bool(std::function<void()>)> launch = LaunchDetached;
    TargetWriter* target = &DiskTarget();
    FileSystem* files = &SystemFileSystem();  // the directory tests and the pass's listing
    // Given the outcome of the launched pass as it ends, on the pass's thread.
    std::function<void(const PassOutcome&)> passEnded;
};

// The start button, on the window's thread: checks the inputs in order,
// offers to create a missing target, sets MaxFNameLen and `paths`, writes
// the run header and launches the pass with `host`. True when a pass was
// launched. While a launched pass has not ended, launches nothing.
bool StartBtnClick(const RunInputs& inputs, RunPaths& paths, const std::shared_ptr<RunHost>& host,
                   const RunStartOptions& options = {});

// As the program exits: asks a running pass to stop, abandons the copy in
// hand (no file appears under its name), and waits at most `limit` for the
// worker to end. True when no worker is left.
bool EndPassForExit(std::chrono::milliseconds limit);
