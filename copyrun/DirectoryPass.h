#pragma once

#include "conversion/NamingOptions.h"
#include "copyrun/FileSystem.h"
#include "copyrun/PassOutcome.h"
#include "copyrun/RunPaths.h"

class RunHost;

// One whole pass over the top level of paths.SrcPath, on the calling thread
// (the worker's): switches the buttons, copies and counts each file, honours
// the stop flag between entries (a stop request before the first one too),
// logs the closing line, and gives what it did. For every file not copied,
// tells the host after its log lines. The source is listed, and the files
// are copied, through `files`; files are named as `naming` says.
PassOutcome CopyThreadFunc(RunHost& host, const RunPaths& paths, FileSystem& files, const NamingOptions& naming = {});
