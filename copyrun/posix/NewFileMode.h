#pragma once

#include <string>
#include <sys/types.h>

// Whether a file created in `directory` with the permission bits `mode`
// gets exactly those bits, so that they need not be set again: the
// process's file-creation mask takes none of them away, and the directory
// has no default ACL (which would decide them instead). When in doubt, no.
// The mask is read once: the program never changes it.
bool CreationGivesMode(const std::string& directory, mode_t mode);

// Whether `directory` has a default ACL, which a file created in it takes as
// its access ACL. When in doubt, yes. The answer for the last directory
// asked about is kept, per thread: a pass creates all its files in one.
bool HasDefaultAcl(const std::string& directory);

// The group a file created in `directory` gets: the directory's own where it
// is set-group-ID, else the process's. The answer for the last directory
// asked about is kept, per thread.
gid_t CreationGroup(const std::string& directory);
