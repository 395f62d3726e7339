#pragma once

#include <atomic>
#include <sys/stat.h>
#include <system_error>

#include "copyrun/posix/CopyCalls.h"

// Copies the content of the regular file `in`, whose fstat gave `source`,
// into the new, empty file `out`; both stand at their start. Only the length
// the source had when it was opened is copied, even when it grows meanwhile
// (a file empty then is copied empty); a source that ends sooner fails as
// "file changed while being copied". A file of a file system whose files
// report no length (procfs, sysfs and their kind) is read to its end, but
// fails with EFBIG past 64 MiB or half the room left on the target.
// Holes of a sparse source stay holes. The kernel copies where it can, else
// a buffer does, from where the kernel stopped. Empty on success, else what
// the system said (EFBIG past the file size limit, ENOSPC on a full disk);
// "operation canceled" once `abandon` is seen between two pieces.
std::error_code CopyFileContent(int in, int out, const struct stat& source, const std::atomic<bool>& abandon,
                                const CopyCalls& calls);
