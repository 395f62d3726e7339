#include "copyrun/UnnamedFileLink.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool LinkUnnamedFileThroughProc(int fd, const std::string& target)
{
    char procPath[32];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, procPath, AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool LinkUnnamedFile(int fd, const std::string& target)
{
    // Once the kernel has refused the descriptor link (it answers "no such
    // file"), every later file goes through /proc straight away.
    static std::atomic<bool> descriptorRefused{false};
    if (!descriptorRefused.load(std::memory_order_relaxed)) {
        if (linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != ENOENT)
            return false;
    }
    if (!LinkUnnamedFileThroughProc(fd, target))
        return false;  // the name's directory is what is missing, not the permission
    descriptorRefused.store(true, std::memory_order_relaxed);
    return true;
}
