#include "cli/EntryStamp.h"

#include <windows.h>

#include "copyrun/win32/FileIdentity.h"
#include "platform/win32/FileHandle.h"
#include "platform/win32/LongPath.h"
#include "platform/win32/SystemError.h"

namespace {

// A FILETIME counts 100 ns from 1601; the map counts from 1970, as POSIX.
constexpr std::int64_t TicksPerSecond = 10'000'000;
constexpr std::int64_t TicksFrom1601To1970 = 116'444'736'000'000'000;

// The long path of a row's entry: a folder whose time is kept is one the
// user named (or the run made), read by Windows' rules; any other entry's
// own name, as listed or made, reaches the system exactly.
std::wstring RowPath(const std::string& path, bool folderTime)
{
    return folderTime ? LongPath(path) : EntryLongPath(path);
}

}  // namespace

std::error_code StampEntry(const std::string& path, MapRow& row)
{
    FileHandle entry(OpenForLooking(RowPath(path, row.kind == MapKind::FolderTime).c_str(), false));
    BY_HANDLE_FILE_INFORMATION info;
    if (!entry.valid() || !GetFileInformationByHandle(entry.get(), &info))
        return LastSystemError();
    row.volume = info.dwVolumeSerialNumber;
    row.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    if (!IsFolderKind(row.kind))
        row.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (!IsFolderKind(row.kind) || row.kind == MapKind::FolderTime) {
        const std::int64_t ticks =
            static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                      info.ftLastWriteTime.dwLowDateTime) -
            TicksFrom1601To1970;
        std::int64_t seconds = ticks / TicksPerSecond;
        std::int64_t rest = ticks % TicksPerSecond;
        if (rest < 0) {
            --seconds;
            rest += TicksPerSecond;
        }
        row.seconds = seconds;
        row.nanoseconds = static_cast<std::uint32_t>(rest * 100);
    }
    return {};
}

bool SetLastWriteTime(const std::string& path, std::int64_t seconds, std::uint32_t nanoseconds)
{
    FileHandle folder(CreateFileW(RowPath(path, true).c_str(), FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    const auto ticks = static_cast<std::uint64_t>(seconds * TicksPerSecond + nanoseconds / 100 + TicksFrom1601To1970);
    const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    return folder.valid() && SetFileTime(folder.get(), nullptr, nullptr, &time);
}

std::error_code RemoveEntry(const std::string& path, bool folder)
{
    const std::wstring entry = EntryLongPath(path);
    if (folder)
        return RemoveDirectoryW(entry.c_str()) ? std::error_code() : LastSystemError();
    if (DeleteFileW(entry.c_str()))
        return {};
    const std::error_code refused = LastSystemError();
    // A read-only file (a copy keeps its source's mark) is removed as rm
    // removes one: the mark is no lock against its own folder's owner.
    const DWORD attributes = GetFileAttributesW(entry.c_str());
    if (refused != std::errc::permission_denied || attributes == INVALID_FILE_ATTRIBUTES ||
        !(attributes & FILE_ATTRIBUTE_READONLY) ||
        !SetFileAttributesW(entry.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY))
        return refused;
    if (DeleteFileW(entry.c_str()))
        return {};
    const std::error_code failed = LastSystemError();
    SetFileAttributesW(entry.c_str(), attributes);
    return failed;
}
