#pragma once

#include "copyrun/FileSystem.h"

// A file system that passes every call on to another one: the base of the
// wrappers that change a few answers (the dry run, the verbose run, tests'
// faults) and leave the rest to the file system they wrap.
class ForwardingFileSystem : public FileSystem {
public:
    explicit ForwardingFileSystem(FileSystem& inner)
        : inner_(inner)
    {
    }

    char Separator() const override { return inner_.Separator(); }
    std::string ResolvedDirectory(const std::string& typed) const override { return inner_.ResolvedDirectory(typed); }
    bool IsDirectory(const std::string& path) override { return inner_.IsDirectory(path); }
    bool IsRegularFile(const std::string& path) override { return inner_.IsRegularFile(path); }
    std::unique_ptr<HeldFolders> HoldFolders(const std::string& srcPath, const std::string& dstPath) override
    {
        return inner_.HoldFolders(srcPath, dstPath);
    }
    std::unique_ptr<HeldFolders> HoldSubfolder(const std::string& path, bool read, std::error_code& error) override
    {
        return inner_.HoldSubfolder(path, read, error);
    }
    std::size_t LongestFolderPath() const override { return inner_.LongestFolderPath(); }
    bool TargetShowsInSource(const std::string& srcPath, const std::string& dstPath) override
    {
        return inner_.TargetShowsInSource(srcPath, dstPath);
    }
    std::error_code MakeDirectory(const std::string& path) override { return inner_.MakeDirectory(path); }
    std::error_code MakeFolderCopy(const std::string& sourcePath, const std::string& targetPath) override
    {
        return inner_.MakeFolderCopy(sourcePath, targetPath);
    }
    bool NameTaken(const std::string& path) override { return inner_.NameTaken(path); }
    bool ListingShowsIfTaken(const std::string& path) const override { return inner_.ListingShowsIfTaken(path); }
    void ToCreatedForm(std::string& name) const override { inner_.ToCreatedForm(name); }
    bool CaseOnlyRenames() const override { return inner_.CaseOnlyRenames(); }
    std::optional<FileId> IdentityOf(const std::string& path) override { return inner_.IdentityOf(path); }
    std::unique_ptr<DirectoryListing> List(const std::string& path, std::error_code& error) override
    {
        return inner_.List(path, error);
    }

    std::error_code CopyToNewName(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                                  const std::atomic<bool>& abandon, std::optional<FileId>* created) override
    {
        return inner_.CopyToNewName(sourcePath, sourceKind, targetPath, abandon, created);
    }

    std::error_code RenameWithoutReplace(const std::string& fromPath, const std::string& toPath) override
    {
        return inner_.RenameWithoutReplace(fromPath, toPath);
    }

    std::error_code WhyNoDirectory(const std::string& path) override { return inner_.WhyNoDirectory(path); }
    std::error_code WhyNoCopy(const std::string& sourcePath, const std::string& targetPath) override
    {
        return inner_.WhyNoCopy(sourcePath, targetPath);
    }

protected:
    FileSystem& Inner() const { return inner_; }

private:
    FileSystem& inner_;
};
