#pragma once

#include <system_error>
#include <utility>
#include <windows.h>

#include "platform/win32/SystemError.h"

// Owns one open Windows handle, closed when it goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(HANDLE handle)
        : handle_(handle)
    {
    }
    FileHandle(FileHandle&& other) noexcept
        : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE))
    {
    }
    FileHandle& operator=(FileHandle&& other) noexcept
    {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~FileHandle() { Close(); }

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }

    // Closes now; the system's reason when closing failed (for a written
    // file: the system may not have its content), as FileDescriptor gives it.
    std::error_code Close()
    {
        std::error_code error;
        if (valid() && !CloseHandle(handle_))
            error = LastSystemError();
        handle_ = INVALID_HANDLE_VALUE;
        return error;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};
