#pragma once

#include "copyrun/FileSystem.h"

// The file system on Windows: the wide-character API, names UTF-16 there and
// UTF-8 here, long paths through the "\\?\" prefix, "\" between levels. Its
// listing is in DirectoryListing.h, the run's held folders in
// HeldFolders.h, the copy in CopyThroughHiddenName.h and the dry run's
// checks in DryRunChecks.h.
class Win32FileSystem final : public FileSystem {
public:
    char Separator() const override { return '\\'; }
    std::string ResolvedDirectory(const std::string& typed) const override;
    bool IsDirectory(const std::string& path) override;
    bool IsRegularFile(const std::string& path) override;
    std::unique_ptr<HeldFolders> HoldFolders(const std::string& srcPath, const std::string& dstPath) override;
    std::unique_ptr<HeldFolders> HoldSubfolder(const std::string& path, bool read, std::error_code& error) override;
    std::size_t LongestFolderPath() const override;
    // A folder seen again through another path (a junction, a substituted
    // drive) keeps its volume and file index, which the pass compares.
    bool TargetShowsInSource(const std::string&, const std::string&) override { return false; }
    std::error_code MakeDirectory(const std::string& path) override;
    bool NameTaken(const std::string& path) override;
    bool ListingShowsIfTaken(const std::string& path) const override;
    void ToCreatedForm(std::string& name) const override;
    bool CaseOnlyRenames() const override { return true; }
    std::optional<FileId> IdentityOf(const std::string& path) override;
    std::unique_ptr<DirectoryListing> List(const std::string& path, std::error_code& error) override;
    std::error_code CopyToNewName(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                                  const std::atomic<bool>& abandon, std::optional<FileId>* created) override;
    std::unique_ptr<PendingCopy> BeginCopy(const std::string& sourcePath, ListedKind sourceKind,
                                           const std::string& dstPath, const std::atomic<bool>& abandon) override;
    std::size_t FilesInFlightSuiting(const std::string& dstPath) override;
    std::error_code RenameWithoutReplace(const std::string& fromPath, const std::string& toPath) override;
    std::error_code WhyNoDirectory(const std::string& path) override;
    std::error_code WhyNoCopy(const std::string& sourcePath, const std::string& targetPath) override;
};
