#pragma once

#include <functional>
#include <utility>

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
    std::size_t FilesInFlightSuiting(const std::string& dstPath) override
    {
        return inner_.FilesInFlightSuiting(dstPath);
    }

    std::error_code WhyNoDirectory(const std::string& path) override { return inner_.WhyNoDirectory(path); }
    std::error_code WhyNoCopy(const std::string& sourcePath, const std::string& targetPath) override
    {
        return inner_.WhyNoCopy(sourcePath, targetPath);
    }

protected:
    FileSystem& Inner() const { return inner_; }

    // What a wrapper that says or records each copy is told of a copy
    // written apart (see PendingCopy), on the pass's thread, in the order
    // the copies are named: before each name is tried, and once a name is
    // taken.
    using CopyNamed = std::function<void(const std::string& targetPath)>;

    // The wrapped file system's copy taken apart, `trying` and `named` told
    // of its names as CopyToNewName would tell them.
    std::unique_ptr<PendingCopy> BeginWatchedCopy(const std::string& sourcePath, ListedKind sourceKind,
                                                  const std::string& dstPath, const std::atomic<bool>& abandon,
                                                  CopyNamed trying, CopyNamed named)
    {
        return std::make_unique<WatchedCopy>(inner_.BeginCopy(sourcePath, sourceKind, dstPath, abandon),
                                             std::move(trying), std::move(named));
    }

private:
    class WatchedCopy final : public PendingCopy {
    public:
        WatchedCopy(std::unique_ptr<PendingCopy> inner, CopyNamed trying, CopyNamed named)
            : inner_(std::move(inner))
            , trying_(std::move(trying))
            , named_(std::move(named))
        {
        }
        std::error_code Write() override { return inner_->Write(); }
        std::error_code Publish(const std::string& targetPath, std::optional<FileId>* created) override
        {
            if (trying_)
                trying_(targetPath);
            const std::error_code failed = inner_->Publish(targetPath, created);
            if (!failed && named_)
                named_(targetPath);
            return failed;
        }

    private:
        std::unique_ptr<PendingCopy> inner_;
        CopyNamed trying_;
        CopyNamed named_;
    };

    FileSystem& inner_;
};
