#pragma once

#include <memory>
#include <string>
#include <system_error>
#include <windows.h>

#include "copyrun/FileSystem.h"

// Owns a handle of FindFirstFileExW.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle)
        : handle_(handle)
    {
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle();
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// The listing through FindFirstFileExW/FindNextFileW, "." and ".." included.
// Hidden and temporary: Windows' own marks (a leading dot hides nothing
// there). A link carries the mark of what it is made as.
class Win32DirectoryListing final : public DirectoryListing {
public:
    // Null, with the system's reason in `error`, when the directory cannot
    // be opened; `files` tells a directory with no entry at all (as a
    // drive's root may be) from a missing one.
    static std::unique_ptr<Win32DirectoryListing> Open(const std::string& path, FileSystem& files,
                                                       std::error_code& error);

    ListingStep Next(ListedEntry& entry) override;
    std::optional<FileId> Identity() const override { return identity_; }
    std::optional<FileId> EntryIdentity(const std::string& name) const override;

private:
    // `directory` is the listed directory's long path ending in "\\",
    // `first` the search already begun (INVALID_HANDLE_VALUE for a directory
    // with no entry at all), `entry` its first entry.
    Win32DirectoryListing(std::wstring directory, HANDLE first, const WIN32_FIND_DATAW& entry);

    std::wstring directory_;
    FindHandle search_;
    WIN32_FIND_DATAW data_;
    bool pending_;  // data_ holds an entry not yet given
    std::optional<FileId> identity_;
};
