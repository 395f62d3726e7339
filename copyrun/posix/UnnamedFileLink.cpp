#include "copyrun/posix/UnnamedFileLink.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool LinkUnnamedFileThroughProc(int fd, int dir, const std::string& target)
{
    char procPath[32];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, procPath, dir, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool LinkUnnamedFile(int fd, int dir, const std::string& target)
{
    // Once /proc has done what the descriptor link was refused (the kernel
    // answers "no such file"; a sandbox may answer otherwise), every later
    // file goes through /proc straight away.
    static std::atomic<bool> descriptorRefused{false};
    if (!descriptorRefused.load(std::memory_order_relaxed)) {
        if (linkat(fd, "", dir, target.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno == EEXIST)
            return false;
    }
    if (!LinkUnnamedFileThroughProc(fd, dir, target))
        return false;  // then the trouble is the name or its directory, not the way
    descriptorRefused.store(true, std::memory_order_relaxed);
    return true;
}
