#pragma once

#include <dirent.h>
#include <optional>
#include <string>

#include "copyrun/TargetWriter.h"

// One entry of a directory listing.
struct ListedEntry {
    std::string name;        // the bare name, as the file system gave it
    bool directory = false;  // a directory, or a link to one
    ListedKind kind = ListedKind::Unknown;  // RegularFile for a regular file itself, no link
    bool hidden = false;     // the name begins with "." and is not "." or ".."
    bool temporary = false;  // no such mark exists on this system: never set
};

enum class ListingStep { Entry, End, ReadError };

// The entries of one directory, "." and ".." included, in the file system's
// order; nothing is collected or sorted. Owns the open directory.
class DirectoryListing {
public:
    // Empty when the directory cannot be opened.
    static std::optional<DirectoryListing> Open(const std::string& path);

    DirectoryListing(DirectoryListing&& other) noexcept;
    DirectoryListing& operator=(DirectoryListing&& other) noexcept;
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;
    ~DirectoryListing();

    // Fills `entry` with the next entry; End after the last one, ReadError
    // when reading fails for another reason.
    ListingStep Next(ListedEntry& entry);

    // The identity of the listed directory itself.
    std::optional<FileId> Identity() const;
    // The identity of the entry `name` of this directory, links not followed.
    std::optional<FileId> EntryIdentity(const std::string& name) const;

private:
    explicit DirectoryListing(DIR* dir) : dir_(dir) {}
    DIR* dir_ = nullptr;
};
