/*
 * Answers small questions about paths, makes folders and writes buffers through POSIX calls,
 * turning a failed call into false or an empty result.
 */
#include "copyrun/FileServices.h"

#include "copyrun/RetryOnInterrupt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectory(const std::string& path)
{
    // The process's umask takes its bits off this mode: with 022 the folder gets 0755.
    return mkdir(path.c_str(), 0777) == 0;
}

bool NameTaken(const std::string& path)
{
    struct stat st {};
    return fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<FileId> IdentityOf(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = RetryOnInterrupt([&] { return write(fd, data, size); });
        if (n < 0)
            return false;
        // After a short write of 4 bytes out of 10, the next call starts at byte 4 with 6 left.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
