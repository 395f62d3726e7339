/*
 * Keeps a pass from copying its own output again: the constructor chooses whether new copies are
 * known by identity or by name, Keep records them that way, and Contains checks listed entries
 * against the same set.
 */
#include "copyrun/OwnCopies.h"

#include <cstdint>
#include <functional>

std::size_t OwnCopies::FileIdHash::operator()(const FileId& id) const noexcept
{
    // Without the shift, every id with equal file and volume numbers would hash to 0.
    return std::hash<std::uint64_t>{}(id.file) ^ (std::hash<std::uint64_t>{}(id.volume) << 1);
}

OwnCopies::OwnCopies(const DirectoryListing& listing, const RunPaths& paths, FileSystem& files)
{
    const std::optional<FileId> source = listing.Identity();
    const std::optional<FileId> target = files.IdentityOf(paths.DstPath);
    // An identity that cannot be read counts as no match, which leaves the decision to the check
    // by name.
    active_ = source && target && *source == *target;
    // Seen through an overlay or a FUSE passthrough, the same files have
    // other identities there: the copies are known by their names.
    byName_ = !active_ && files.TargetShowsInSource(paths.SrcPath, paths.DstPath);
    active_ = active_ || byName_;
}

void OwnCopies::Keep(const FileResult& result)
{
    if (byName_ && result.outcome == FileOutcome::Copied)
        names_.insert(result.createdName);
    else if (active_ && result.created)
        created_.insert(*result.created);
}

bool OwnCopies::Contains(const DirectoryListing& listing, const std::string& name) const
{
    if (byName_)
        return names_.contains(name);
    if (!active_ || created_.empty())
        return false;
    const std::optional<FileId> id = listing.EntryIdentity(name);
    return id && created_.contains(*id);
}
