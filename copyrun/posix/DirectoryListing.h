#pragma once

#include <dirent.h>
#include <memory>
#include <string>

#include "copyrun/FileSystem.h"

// The listing through opendir/readdir. Hidden: the name begins with "." and
// is not "." or "..". Temporary: no such mark exists here, never set.
class PosixDirectoryListing final : public DirectoryListing {
public:
    // Null when the directory cannot be opened.
    static std::unique_ptr<PosixDirectoryListing> Open(const std::string& path);

    PosixDirectoryListing(const PosixDirectoryListing&) = delete;
    PosixDirectoryListing& operator=(const PosixDirectoryListing&) = delete;
    ~PosixDirectoryListing() override;

    ListingStep Next(ListedEntry& entry) override;
    std::optional<FileId> Identity() const override;
    std::optional<FileId> EntryIdentity(const std::string& name) const override;

private:
    explicit PosixDirectoryListing(DIR* dir)
        : dir_(dir)
    {
    }
    DIR* const dir_;
};
