#pragma once

#include <system_error>
#include <unistd.h>
#include <utility>

#include "platform/posix/LastError.h"

// An open file descriptor, closed when the object goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1)
        : fd_(fd)
    {
    }
    FileDescriptor(FileDescriptor&& other) noexcept
        : fd_(std::exchange(other.fd_, -1))
    {
    }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now; the error when closing reported one (written data lost).
    std::error_code Close() { return close(std::exchange(fd_, -1)) == 0 ? std::error_code() : LastError(); }

private:
    int fd_;
};
