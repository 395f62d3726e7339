#pragma once

#include <string>
#include <sys/types.h>

// Whether the process's file-creation mask takes none of the permission bits
// `mode` away, so that a file created with them in a directory without a
// default ACL (which would decide them instead) has them, on a local file
// system. When in doubt, no. The mask is read once: the program never
// changes it.
bool CreationMaskKeeps(mode_t mode);

// Whether `directory` has a default ACL, which a file created in it takes as
// its access ACL. When in doubt, yes.
bool HasDefaultAcl(const std::string& directory);

// The group a file created in `directory` gets: the directory's own where it
// is set-group-ID, else the process's. The folder is looked at through its
// descriptor `held` when the run holds it (-1 otherwise), which on a share
// costs no round trip.
gid_t CreationGroup(const std::string& directory, int held);
