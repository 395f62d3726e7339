/*
 * Puts Windows error codes into the standard error machinery: one category gives the system's text
 * for a code and maps the codes it lists to portable conditions.
 */
#include "platform/win32/SystemError.h"

#include <string>

#include "platform/win32/WideText.h"

namespace {

class WindowsCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int code) const override
    {
        wchar_t* text = nullptr;
        // With ALLOCATE_BUFFER the call makes the buffer and stores its address in `text`, hence
        // the cast and the LocalFree. IGNORE_INSERTS leaves marks such as %1 as they stand, since
        // no arguments are passed for them.
        const DWORD length =
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        std::wstring wide(text, length);
        LocalFree(text);
        while (!wide.empty() &&
               (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' || wide.back() == L'.'))
            wide.pop_back();
        // Unsigned, so that a code with the top bit set reads as Windows writes it: 0x80070005
        // gives 2147942405, not a negative number.
        if (wide.empty())
            return "Windows error " + std::to_string(static_cast<unsigned long>(code));
        return Utf8FromWide(wide);
    }

    std::error_condition default_error_condition(int code) const noexcept override
    {
        switch (static_cast<DWORD>(code)) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return std::errc::no_such_file_or_directory;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return std::errc::permission_denied;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::errc::file_exists;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::errc::no_space_on_device;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::errc::device_or_resource_busy;
        case ERROR_DIRECTORY:
            return std::errc::not_a_directory;
        case ERROR_DIR_NOT_EMPTY:
            return std::errc::directory_not_empty;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return std::errc::invalid_argument;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return std::errc::not_enough_memory;
        case ERROR_OPERATION_ABORTED:
            return std::errc::operation_canceled;
        default:
            // A code not listed above equals no std::errc, just the same code in this category.
            return {code, *this};
        }
    }
};

}  // namespace

std::error_code SystemError(DWORD code)
{
    // Categories are compared by address and each error_code points to its own, so all codes must
    // share this one object.
    static const WindowsCategory category;
    return {static_cast<int>(code), category};
}

std::error_code LastSystemError()
{
    // Must run straight after the failed call: another system call may overwrite the thread's last
    // error.
    return SystemError(GetLastError());
}
