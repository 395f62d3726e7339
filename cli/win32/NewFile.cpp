#include "cli/NewFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/win32/LongPath.h"
#include "platform/win32/SystemError.h"

std::FILE* CreateNewFile(const std::string& path, std::error_code& error)
{
    // The C runtime's fopen takes no UTF-8 path and knows no "x" here.
    const HANDLE handle = CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastSystemError();
        // Said as the dry run says it, which only finds the name taken.
        if (error == std::errc::file_exists)
            error = std::make_error_code(std::errc::file_exists);
        return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
    if (descriptor < 0) {
        error = std::make_error_code(std::errc::too_many_files_open);
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "wb");
    if (!file) {
        error = std::make_error_code(std::errc::too_many_files_open);
        _close(descriptor);
    }
    return file;
}
