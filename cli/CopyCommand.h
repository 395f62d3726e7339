#pragma once

#include "cli/CommandLine.h"

// `kalvorin-cli copy`: the start button's checks and pass, on this thread.
// 0 when every file meant for copying was copied; 1 when a file was not
// copied or the source could not be read to its end; 2 when the run was
// refused; 128 + the signal when SIGINT or SIGTERM stopped it.
int RunCopy(const CopyRequest& request);
