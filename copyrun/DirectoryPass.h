#pragma once

#include "copyrun/FileSystem.h"
#include "copyrun/RunPaths.h"
#include "copyrun/TargetWriter.h"

class RunHost;

// One whole pass over the top level of paths.SrcPath, on the calling thread
// (the worker's): switches the buttons, copies and counts each file, honours
// the stop flag between entries, logs the closing line. The source is listed
// through `files`. Returns 0.
int CopyThreadFunc(RunHost& host, const RunPaths& paths, TargetWriter& target = DiskTarget(),
                   FileSystem& files = SystemFileSystem());
