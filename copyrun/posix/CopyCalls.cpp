/*
 * Each wrapper makes one system call and passes its result and errno through, so retrying after
 * EINTR is left to the caller.
 */
#include "copyrun/posix/CopyCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int OpenUnnamed(int dir, const char* directory, mode_t mode)
{
    return openat(dir, directory, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

ssize_t CopyRange(int in, int out, std::size_t length)
{
    // Null offsets use and advance both files' own positions, so a further call continues there.
    return copy_file_range(in, nullptr, out, nullptr, length, 0);
}

int RenameWithoutReplace(int fromDir, const char* from, int toDir, const char* to)
{
    return renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE);
}

int Link(int existingDir, const char* existing, int dir, const char* name)
{
    return linkat(existingDir, existing, dir, name, 0);
}

}  // namespace

int CreateNewFile(int dir, const char* name)
{
    return openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
}

const CopyCalls& SystemCopyCalls()
{
    // The last member, createNew, is left to its default initializer, CreateNewFile.
    static constexpr CopyCalls calls{OpenUnnamed, CopyRange, RenameWithoutReplace, Link};
    return calls;
}
