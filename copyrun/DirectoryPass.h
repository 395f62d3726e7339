#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "conversion/NamingOptions.h"
#include "copyrun/CopyOneFile.h"
#include "copyrun/CopyWorkers.h"
#include "copyrun/FileSystem.h"
#include "copyrun/NameSearch.h"
#include "copyrun/OwnCopies.h"
#include "copyrun/PassOutcome.h"
#include "copyrun/RunPaths.h"

class RunHost;

// What every pass of a run over a whole tree shares.
struct TreeWalk {
    std::optional<FileId> target;  // the run's target folder: never entered as a source folder
};

// The pass over one listing of paths.SrcPath, once it has given its first
// entry: what the pass carries from entry to entry (the copies it made in
// its own source, where each name's search stopped) and what it did. Lives
// on the worker's thread for the pass only.
//
// Over a whole tree (`tree` given), each folder met is copied by a pass of
// its own, run as the folder is met and ended before the next entry: a
// pass holds one listing and its own names' memory, so a run holds one pass
// per level of the folder it is in, never a listing of the tree.
//
// With `workers`, up to one file per worker is in flight: each file's
// content is written by a worker as soon as the file is read from the
// listing, while the files are named, counted and logged here, one after
// the other in the listing's order, exactly as one at a time (see
// NameWrittenFile). Whatever else an entry asks for (a line for a hidden
// entry or a folder, a folder's pass) waits until every file before it is
// done, and so does the pass's end. A pass whose target shows in its source
// keeps one file at a time: a file in flight would show in its listing.
class DirectoryPass {
public:
    // Learns which copies would show in the listing and, at the top level,
    // the target's names (a subfolder's copy is new, and holds only what its
    // pass makes). `relative` is paths.SrcPath's part below the run's source
    // (empty at the top level): the front end is told of a file not copied
    // by that path.
    DirectoryPass(RunHost& host, const RunPaths& paths, FileSystem& files, const NamingOptions& naming,
                  DirectoryListing& listing, const TreeWalk* tree = nullptr, std::string relative = {},
                  CopyWorkers* workers = nullptr);

    // Handles `first`, the listing's first entry, and every later one, until
    // the listing ends or fails, or the pass is stopped (a stop asked before
    // the pass began leaves even the first entry alone).
    void Run(const ListedEntry& first);

    const PassOutcome& Outcome() const { return outcome_; }

private:
    // Handles every further entry, and ends the files in flight; false when
    // the pass was stopped before the listing's end.
    bool RunToEnd();

    // Whether an entry must be done before another is read: every worker
    // has a file.
    bool NoRoomInFlight() const;

    // Puts `entry` behind the entries in flight, and, when `write`, hands
    // it to a worker as a file to write.
    void StartInFlight(const ListedEntry& entry, bool write);

    // Handles the oldest entry in flight: a file is named, counted and
    // logged once written.
    void FinishOldest();

    void FinishAllInFlight();

    // Counts the file `name` handed to the copy as `result` says.
    void Count(const std::string& name, const FileResult& result);

    // Handles the entry now, or, with files in flight, in its turn.
    void Handle(const ListedEntry& entry);

    // Skips the entry (logged), or copies it and counts it; tells the host
    // of a file not copied after its log lines.
    void HandleNow(const ListedEntry& entry);

    // Whether the directory entry is a folder the tree's walk copies: no
    // link, not "." or "..", not the run's own target.
    bool Enters(const ListedEntry& entry) const;

    // Copies the folder `name` and, by a pass of its own, what it holds; a
    // folder that cannot be read, named or made is logged and counted as
    // failed, and the host told.
    void CopyFolder(const std::string& name);

    void Failed(const std::string& name, std::error_code reason);

    CopyContext Context();

    RunHost& host_;
    const RunPaths& paths_;
    FileSystem& files_;
    const NamingOptions& naming_;
    DirectoryListing& listing_;
    const TreeWalk* tree_;
    std::string relative_;
    OwnCopies ownCopies_;
    NameSearch names_;
    PassOutcome outcome_;
    CopyWorkers* workers_;                                // null, or unused, for one file at a time
    std::deque<std::unique_ptr<FileInFlight>> inFlight_;  // entries in the listing's order
    std::size_t filesInFlight_ = 0;                       // those of them handed to a worker
};

// One whole pass over the top level of paths.SrcPath, on the calling thread
// (the worker's): switches the buttons, copies and counts each file, honours
// the stop flag between entries (a stop request before the first one too),
// logs the closing line, and gives what it did. For every file not copied,
// tells the host after its log lines. The source is listed, and the files
// are copied, through `files`; files are named as `naming` says.
// With `recursive`, every folder below the source is copied too, each under
// its converted name, as DirectoryPass says. With `jobs` above one, up to
// that many files are in flight (see DirectoryPass), with the names, log
// lines and counts of one at a time; JobsSuitingTheTarget asks the target's
// file system how many.
PassOutcome CopyThreadFunc(RunHost& host, const RunPaths& paths, FileSystem& files, const NamingOptions& naming = {},
                           bool recursive = false, std::size_t jobs = 1);
