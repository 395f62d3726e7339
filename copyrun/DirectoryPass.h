#pragma once

#include "conversion/NamingOptions.h"
#include "copyrun/FileSystem.h"
#include "copyrun/NameSearch.h"
#include "copyrun/OwnCopies.h"
#include "copyrun/PassOutcome.h"
#include "copyrun/RunPaths.h"

class RunHost;

// The pass over one listing of paths.SrcPath, once it has given its first
// entry: what the pass carries from entry to entry (the copies it made in
// its own source, where each name's search stopped) and what it did. Lives
// on the worker's thread for the pass only.
class DirectoryPass {
public:
    // Learns which copies would show in the listing and the target's names.
    DirectoryPass(RunHost& host, const RunPaths& paths, FileSystem& files, const NamingOptions& naming,
                  DirectoryListing& listing);

    // Handles `first`, the listing's first entry, and every later one, until
    // the listing ends or fails, or the pass is stopped (a stop asked before
    // the pass began leaves even the first entry alone).
    void Run(const ListedEntry& first);

    const PassOutcome& Outcome() const { return outcome_; }

private:
    // Skips the entry (logged), or copies it and counts it; tells the host
    // of a file not copied after its log lines.
    void Handle(const ListedEntry& entry);

    RunHost& host_;
    const RunPaths& paths_;
    FileSystem& files_;
    const NamingOptions& naming_;
    DirectoryListing& listing_;
    OwnCopies ownCopies_;
    NameSearch names_;
    PassOutcome outcome_;
};

// One whole pass over the top level of paths.SrcPath, on the calling thread
// (the worker's): switches the buttons, copies and counts each file, honours
// the stop flag between entries (a stop request before the first one too),
// logs the closing line, and gives what it did. For every file not copied,
// tells the host after its log lines. The source is listed, and the files
// are copied, through `files`; files are named as `naming` says.
PassOutcome CopyThreadFunc(RunHost& host, const RunPaths& paths, FileSystem& files, const NamingOptions& naming = {});
