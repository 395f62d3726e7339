/*
 * Tells why a directory cannot be listed by starting a listing of it; an empty error code means it
 * can.
 */
#include "cli/DirectoryProbe.h"

#include <windows.h>

#include "platform/win32/LongPath.h"
#include "platform/win32/SystemError.h"

std::error_code WhyNoListing(const std::string& path)
{
    const std::wstring wide = LongPath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastSystemError();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return SystemError(ERROR_DIRECTORY);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((wide + L"\\*").c_str(), &found);
    // The root of an empty drive has no "." entry to match, so finding no file is no failure.
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? std::error_code() : LastSystemError();
    FindClose(search);
    return {};
}
