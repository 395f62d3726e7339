#pragma once

#include <string>

#include "copyrun/ForwardingFileSystem.h"

class ProgressTicker;

// What -v adds to a run, as `cp -v` and `mkdir -v` say it: each file and
// folder copied as 'OLD' -> 'NEW' (the source's path and the copy's) on
// standard output, after the log's own lines for that file, and the target
// directory made, on standard error. In a dry run the copies are those it would make, and
// no directory is said to be made. Everything else is `inner`'s.
class VerboseFileSystem : public ForwardingFileSystem {
public:
    VerboseFileSystem(FileSystem& inner, ProgressTicker& progress, bool dryRun)
        : ForwardingFileSystem(inner)
        , progress_(progress)
        , dryRun_(dryRun)
    {
    }

    std::error_code MakeDirectory(const std::string& path) override;
    std::error_code MakeFolderCopy(const std::string& sourcePath, const std::string& targetPath) override;
    std::error_code CopyToNewName(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                                  const std::atomic<bool>& abandon, std::optional<FileId>* created) override;
    std::unique_ptr<PendingCopy> BeginCopy(const std::string& sourcePath, ListedKind sourceKind,
                                           const std::string& dstPath, const std::atomic<bool>& abandon) override;

private:
    void SayCopied(const std::string& sourcePath, const std::string& targetPath);

    ProgressTicker& progress_;
    bool dryRun_;
};
