#include "copyrun/posix/HiddenFile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>

#include "platform/posix/RetryOnInterrupt.h"

int CreateHiddenFile(int dir, std::string& name, mode_t mode)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::size_t start = name.size() - 6;
    for (int tries = 0; tries < 100; ++tries) {
        for (std::size_t i = start; i < name.size(); ++i)
            name[i] = Letters[random() % (sizeof Letters - 1)];
        const int fd = RetryOnInterrupt(
            [&] { return openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode); });
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}
