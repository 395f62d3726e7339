#include "copyrun/win32/DryRunChecks.h"

#include <aclapi.h>
#include <windows.h>

#include "copyrun/win32/CopyThroughHiddenName.h"
#include "platform/PathLevels.h"
#include "platform/win32/FileHandle.h"
#include "platform/win32/LongPath.h"
#include "platform/win32/SystemError.h"

namespace {

// The long path of the directory holding the last level of `path`.
std::wstring ParentOf(const std::wstring& full)
{
    std::wstring path = full;
    while (path.ends_with(L'\\'))
        path.pop_back();
    const std::size_t start = LastLevelStart(path, L"\\");
    return start == 0 ? path : path.substr(0, start);
}

// Whether this process's user may `right` in the directory open as `dir`,
// by the directory's own security: what the system checks when the real
// call comes. True when it cannot be told.
bool MayDo(HANDLE dir, DWORD right)
{
    PSECURITY_DESCRIPTOR security = nullptr;
    if (GetSecurityInfo(dir, SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                        nullptr, nullptr, nullptr, &security) != ERROR_SUCCESS)
        return true;
    bool allowed = true;
    HANDLE process = nullptr;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process) &&
        DuplicateToken(process, SecurityImpersonation, &token)) {
        GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
        PRIVILEGE_SET privileges{};
        DWORD privilegesLength = sizeof privileges;
        DWORD granted = 0;
        BOOL status = TRUE;
        if (AccessCheck(security, token, right, &mapping, &privileges, &privilegesLength, &granted, &status))
            allowed = status;
    }
    if (token)
        CloseHandle(token);
    if (process)
        CloseHandle(process);
    LocalFree(security);
    return allowed;
}

// Why no entry could be made in the directory `dir` (a long path) by a call
// that needs `right` there (FILE_ADD_FILE or FILE_ADD_SUBDIRECTORY), as the
// real call would fail: no such directory, a read-only volume, no right.
std::error_code WhyNoEntryIn(const std::wstring& dir, DWORD right)
{
    const DWORD attributes = GetFileAttributesW(dir.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastSystemError();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return SystemError(ERROR_DIRECTORY);
    FileHandle handle(CreateFileW(dir.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid())
        return {};  // nothing shows that the real call would fail
    DWORD volumeFlags = 0;
    if (GetVolumeInformationByHandleW(handle.get(), nullptr, 0, nullptr, nullptr, &volumeFlags, nullptr, 0) &&
        (volumeFlags & FILE_READ_ONLY_VOLUME))
        return SystemError(ERROR_WRITE_PROTECT);
    if (!MayDo(handle.get(), right))
        return SystemError(ERROR_ACCESS_DENIED);
    return {};
}

}  // namespace

std::error_code WhyNoDirectory(const std::string& path)
{
    const std::wstring full = LongPath(path);
    if (NamesADevice(full))
        return SystemError(ERROR_INVALID_NAME);
    if (GetFileAttributesW(full.c_str()) != INVALID_FILE_ATTRIBUTES)
        return SystemError(ERROR_ALREADY_EXISTS);
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND)
        return SystemError(error);
    return WhyNoEntryIn(ParentOf(full), FILE_ADD_SUBDIRECTORY);
}

std::error_code WhyNoCopy(const std::string& sourcePath, const std::string& targetPath)
{
    // Opened as the copy opens it, and closed at once: a file held by
    // another program, or not readable, or not a file, shows here with the
    // copy's own reason.
    BY_HANDLE_FILE_INFORMATION info;
    std::error_code refused;
    if (!OpenCopySource(sourcePath, info, refused).valid())
        return refused;

    const std::wstring target = EntryLongPath(targetPath);
    if (target.size() - LastLevelStart(target, L"\\") > MAX_PATH - 5)  // the longest name NTFS holds is 255
        return SystemError(ERROR_FILENAME_EXCED_RANGE);
    // A target the dry run would create has nothing to ask about yet.
    const std::wstring dir = ParentOf(target);
    if (GetFileAttributesW(dir.c_str()) != INVALID_FILE_ATTRIBUTES)
        return WhyNoEntryIn(dir, FILE_ADD_FILE);
    return {};
}
