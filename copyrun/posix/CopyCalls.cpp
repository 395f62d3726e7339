#include "copyrun/posix/CopyCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int OpenUnnamed(const char* directory, mode_t mode)
{
    return open(directory, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

ssize_t CopyRange(int in, int out, std::size_t length)
{
    return copy_file_range(in, nullptr, out, nullptr, length, 0);
}

int RenameWithoutReplace(const char* from, const char* to)
{
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

}  // namespace

int CreateNewFile(const char* path)
{
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
}

const CopyCalls& SystemCopyCalls()
{
    static constexpr CopyCalls calls{OpenUnnamed, CopyRange, RenameWithoutReplace, ::link};
    return calls;
}
