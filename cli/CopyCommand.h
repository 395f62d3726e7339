#pragma once

#include "cli/CommandLine.h"

// `kalvorin-cli copy`: the start button's checks and pass, on this thread.
// 0 when the pass logged no error, 1 when it did, 2 when the run was refused.
int RunCopy(const CopyRequest& request);
