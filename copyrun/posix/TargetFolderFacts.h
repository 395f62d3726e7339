#pragma once

#include <optional>
#include <sys/types.h>

// How a finished copy takes its final name, in the order they are tried.
enum class Publishing { LinkUnnamed, RenameWithoutReplace, LinkHidden, RenameOntoReservation };

// What copies into one target folder learn of it, each the first time it is
// needed: the way its file system lets a copy take its name (so that a call
// it lacks, an unnamed file or a rename that refuses to replace, fails once
// a run and not once a file, which on a network share is a round trip),
// whether the folder has a default ACL, and the group a new file gets there.
// A run keeps them with the target folder it holds (HeldFolders.h), so the
// next run learns afresh. With files in flight, a copy takes the way of
// creating its file as it stands when the copy begins, so an unnamed file
// the folder lacks is tried at most once per file in flight; the naming,
// one copy after the other on one thread, follows what the last copy
// learned, so a refusing rename the folder lacks fails once a run.
struct TargetFolderFacts {
    std::optional<Publishing> way;
    std::optional<bool> defaultAcl;
    std::optional<gid_t> creationGroup;
};
