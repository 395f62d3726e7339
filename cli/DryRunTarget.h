#pragma once

#include <string>
#include <unordered_set>

#include "copyrun/TargetWriter.h"

class LogSink;

// A target that writes nothing: each copy is reported as a log line naming
// the file the run would create, and that name counts as taken from then on.
// A copy or a directory that the real run could certainly not make fails
// here too.
class DryRunTarget : public TargetWriter {
public:
    explicit DryRunTarget(LogSink& log)
        : log_(log)
    {
    }

    bool NameTaken(const std::string& targetPath) override;
    // The form the real run would create the name in.
    void ToCreatedForm(std::string& targetPath) const override;
    std::error_code Copy(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                         std::optional<FileId>& created) override;
    // Creates nothing: true when the real run could create it.
    bool MakeDirectory(const std::string& path) override;

private:
    LogSink& log_;
    std::unordered_set<std::string> taken_;
};
