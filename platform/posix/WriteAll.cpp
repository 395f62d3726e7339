/*
 * Loops over write(), moving past the bytes each call took, until nothing is left or a call fails.
 */
#include "platform/posix/WriteAll.h"

#include <unistd.h>

#include "platform/posix/RetryOnInterrupt.h"

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = RetryOnInterrupt([&] { return write(fd, data, size); });
        if (n < 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
