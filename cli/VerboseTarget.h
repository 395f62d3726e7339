#pragma once

#include <string>

#include "copyrun/TargetWriter.h"

class ProgressTicker;

// What -v adds to a run, as `cp -v` and `mkdir -v` say it: each file copied
// as 'OLD' -> 'NEW' (the source's path and the copy's) on standard output,
// after the log's own lines for that file, and the target directory made,
// on standard error. In a dry run the copies are those it would make, and
// no directory is said to be made. Everything else is `inner`'s.
class VerboseTarget : public TargetWriter {
public:
    VerboseTarget(TargetWriter& inner, ProgressTicker& progress, bool dryRun)
        : inner_(inner)
        , progress_(progress)
        , dryRun_(dryRun)
    {
    }

    bool NameTaken(const std::string& targetPath) override;
    void ToCreatedForm(std::string& targetPath) const override;
    std::error_code Copy(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                         std::optional<FileId>& created) override;
    bool MakeDirectory(const std::string& path) override;

private:
    TargetWriter& inner_;
    ProgressTicker& progress_;
    bool dryRun_;
};
