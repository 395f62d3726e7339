#pragma once

#include <dirent.h>
#include <memory>
#include <string>
#include <system_error>

#include "copyrun/FileSystem.h"

// The listing through opendir/readdir. Hidden: the name begins with "." and
// is not "." or "..". Temporary: no such mark exists here, never set.
class PosixDirectoryListing final : public DirectoryListing {
public:
    // Null, with the system's reason in `error`, when the directory cannot
    // be opened.
    static std::unique_ptr<PosixDirectoryListing> Open(const std::string& path, std::error_code& error);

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
