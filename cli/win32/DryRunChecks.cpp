#include "cli/DryRunChecks.h"

#include <windows.h>

#include "copyrun/win32/FileHandle.h"
#include "copyrun/win32/LongPath.h"
#include "copyrun/win32/SystemError.h"

namespace {

// The long path of the directory holding the last level of `path`.
std::wstring ParentOf(const std::string& path)
{
    std::wstring full = LongPath(path);
    while (full.ends_with(L'\\'))
        full.pop_back();
    const std::size_t separator = full.rfind(L'\\');
    return separator == std::wstring::npos ? full : full.substr(0, separator + 1);
}

// Why no entry could be made in the directory `dir` (a long path).
std::error_code WhyNoEntryIn(const std::wstring& dir)
{
    const DWORD attributes = GetFileAttributesW(dir.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastSystemError();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return SystemError(ERROR_DIRECTORY);
    return {};
}

}  // namespace

std::error_code WhyNoDirectory(const std::string& path)
{
    if (GetFileAttributesW(LongPath(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return SystemError(ERROR_ALREADY_EXISTS);
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND)
        return SystemError(error);
    return WhyNoEntryIn(ParentOf(path));
}

std::error_code WhyNoCopy(const std::string& sourcePath, const std::string& targetPath)
{
    // Opened as the copy opens it, and closed at once: a file held by
    // another program, or not readable, shows here.
    FileHandle source(CreateFileW(EntryLongPath(sourcePath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    if (!source.valid())
        return LastSystemError();
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(source.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(source.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::make_error_code(std::errc::invalid_argument);

    const std::wstring target = EntryLongPath(targetPath);
    if (target.size() - target.rfind(L'\\') - 1 > MAX_PATH - 5)  // the longest name NTFS holds is 255
        return SystemError(ERROR_FILENAME_EXCED_RANGE);
    // A target the dry run would create has nothing to ask about yet.
    const std::wstring dir = ParentOf(targetPath);
    if (GetFileAttributesW(dir.c_str()) != INVALID_FILE_ATTRIBUTES)
        return WhyNoEntryIn(dir);
    return {};
}
