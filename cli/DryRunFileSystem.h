#pragma once

#include <string>
#include <unordered_set>

#include "copyrun/ForwardingFileSystem.h"

class LogSink;

// The file system a dry run goes through: it answers every question from
// the real one it wraps and writes nothing. Each copy is reported as a log
// line naming the file the run would create, and that name counts as taken
// from then on; a directory it would create (the target, a folder's copy)
// counts as made. A copy
// or a directory that the real run could certainly not make fails here too,
// as the wrapped file system's checks tell.
class DryRunFileSystem : public ForwardingFileSystem {
public:
    DryRunFileSystem(FileSystem& real, LogSink& log)
        : ForwardingFileSystem(real)
        , log_(log)
    {
    }

    bool IsDirectory(const std::string& path) override;
    bool NameTaken(const std::string& path) override;
    // Makes no probe: a dry run copies nothing that a listing could meet again.
    bool TargetShowsInSource(const std::string&, const std::string&) override { return false; }
    // Creates nothing: empty when the real run could create it.
    std::error_code MakeDirectory(const std::string& path) override;
    std::error_code MakeFolderCopy(const std::string&, const std::string& targetPath) override
    {
        return MakeDirectory(targetPath);
    }
    // A folder it would have created holds nothing to hold; any other is
    // held as the real run holds it.
    std::unique_ptr<HeldFolders> HoldSubfolder(const std::string& path, bool read, std::error_code& error) override;
    // Renames nothing: the new name counts as taken; empty when the real
    // rename would not certainly fail.
    std::error_code RenameWithoutReplace(const std::string& fromPath, const std::string& toPath) override;
    // Copies nothing: empty when the real copy would not certainly fail.
    std::error_code CopyToNewName(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                                  const std::atomic<bool>& abandon, std::optional<FileId>* created) override;

private:
    static constexpr std::size_t LongestName = 255;

    LogSink& log_;
    std::unordered_set<std::string> taken_;  // the names it would have copied to
    std::unordered_set<std::string> made_;   // the directories it would have created
};
