#include "copyrun/win32/Win32FileSystem.h"

#include <windows.h>

#include "copyrun/ParseJobs.h"
#include "copyrun/win32/CopyThroughHiddenName.h"
#include "copyrun/win32/DirectoryListing.h"
#include "copyrun/win32/DryRunChecks.h"
#include "copyrun/win32/FileIdentity.h"
#include "copyrun/win32/HeldFolders.h"
#include "copyrun/win32/WindowsNames.h"
#include "platform/PathLevels.h"
#include "platform/win32/FileHandle.h"
#include "platform/win32/LongPath.h"
#include "platform/win32/SystemError.h"

std::string Win32FileSystem::ResolvedDirectory(const std::string& typed) const
{
    // Only a last level that ends in a space or a dot reads otherwise once a
    // name follows it: "C:\dst1 " is C:\dst1, but "C:\dst1 \a.txt" is in
    // "dst1 ". Other text means the same either way, and is kept as typed.
    const std::string_view last = std::string_view(typed).substr(LastLevelStart(typed, "\\/"));
    if (last.empty() || (last.back() != ' ' && last.back() != '.'))
        return typed;
    return FullPath(typed);
}

bool Win32FileSystem::IsDirectory(const std::string& path)
{
    const std::wstring wide = LongPath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return true;
    // A link: what it leads to decides.
    FileHandle target(OpenForLooking(wide.c_str(), true));
    BY_HANDLE_FILE_INFORMATION info;
    return target.valid() && GetFileInformationByHandle(target.get(), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::IsRegularFile(const std::string& path)
{
    FileHandle file(OpenForLooking(EntryLongPath(path).c_str(), true));
    BY_HANDLE_FILE_INFORMATION info;
    return file.valid() && GetFileType(file.get()) == FILE_TYPE_DISK && GetFileInformationByHandle(file.get(), &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::unique_ptr<HeldFolders> Win32FileSystem::HoldFolders(const std::string& srcPath, const std::string& dstPath)
{
    return HoldWin32Folders(srcPath, dstPath);
}

std::unique_ptr<HeldFolders> Win32FileSystem::HoldSubfolder(const std::string& path, bool read, std::error_code& error)
{
    return HoldWin32Subfolder(path, read, error);
}

std::size_t Win32FileSystem::LongestFolderPath() const
{
    // A long path holds 32767 UTF-16 units, its "\\?\UNC\" prefix
    // included, and a name 255 of them; a path's UTF-8 takes at least as
    // many bytes as its UTF-16 units, so one this long in UTF-8 fits.
    constexpr std::size_t longestPath = 32767;
    constexpr std::size_t prefix = 8;
    constexpr std::size_t longestName = 255;
    return longestPath - prefix - longestName - 1;
}

std::error_code Win32FileSystem::MakeDirectory(const std::string& path)
{
    // A device is no directory, though Wine "creates" one under its name.
    const std::wstring wide = LongPath(path);
    if (NamesADevice(wide))
        return SystemError(ERROR_INVALID_NAME);
    if (!CreateDirectoryW(wide.c_str(), nullptr))
        return LastSystemError();
    return {};
}

bool Win32FileSystem::NameTaken(const std::string& path)
{
    // Decided here, not by how this Windows resolves a device name.
    if (IsDeviceName(std::string_view(path).substr(LastLevelStart(path, "\\/"))))
        return true;
    if (GetFileAttributesW(EntryLongPath(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    // Only a plain "not there" makes a name free; an entry that cannot be
    // looked at (held open by the system, say) still holds its name.
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return false;
    default:
        return true;
    }
}

bool Win32FileSystem::ListingShowsIfTaken(const std::string& path) const
{
    return !IsDeviceName(std::string_view(path).substr(LastLevelStart(path, "\\/")));
}

void Win32FileSystem::ToCreatedForm(std::string& name) const
{
    name.resize(WithoutTrailingDotsAndSpaces(name).size());
}

std::optional<FileId> Win32FileSystem::IdentityOf(const std::string& path)
{
    FileHandle file(OpenForLooking(LongPath(path).c_str(), true));
    if (!file.valid())
        return std::nullopt;
    return IdentityOfHandle(file.get());
}

std::unique_ptr<DirectoryListing> Win32FileSystem::List(const std::string& path, std::error_code& error)
{
    return Win32DirectoryListing::Open(path, *this, error);
}

std::error_code Win32FileSystem::CopyToNewName(const std::string& sourcePath, ListedKind, const std::string& targetPath,
                                               const std::atomic<bool>& abandon, std::optional<FileId>* created)
{
    return CopyThroughHiddenName(sourcePath, targetPath, abandon, created);
}

std::unique_ptr<PendingCopy> Win32FileSystem::BeginCopy(const std::string& sourcePath, ListedKind,
                                                        const std::string& dstPath, const std::atomic<bool>& abandon)
{
    return BeginCopyThroughHiddenName(sourcePath, dstPath, abandon);
}

// Files in flight hide the round trips of a network share (a UNC path or a
// mapped drive); on a local disk they measured no gain.
std::size_t Win32FileSystem::FilesInFlightSuiting(const std::string& dstPath)
{
    static const std::wstring Unc = L"\\\\?\\UNC\\";
    const std::wstring path = LongPath(dstPath);
    if (path.starts_with(Unc))
        return JobsOnAShare;
    // "\\?\X:\..." names a drive, whose own root tells its type.
    const bool drive = path.size() >= 7 && path[5] == L':';
    return drive && GetDriveTypeW(path.substr(4, 3).c_str()) == DRIVE_REMOTE ? JobsOnAShare : 1;
}

std::error_code Win32FileSystem::RenameWithoutReplace(const std::string& fromPath, const std::string& toPath)
{
    // Without MOVEFILE_REPLACE_EXISTING, a taken name fails the move.
    if (!MoveFileExW(EntryLongPath(fromPath).c_str(), EntryLongPath(toPath).c_str(), 0))
        return LastSystemError();
    return {};
}

std::error_code Win32FileSystem::WhyNoDirectory(const std::string& path)
{
    return ::WhyNoDirectory(path);
}

std::error_code Win32FileSystem::WhyNoCopy(const std::string& sourcePath, const std::string& targetPath)
{
    return ::WhyNoCopy(sourcePath, targetPath);
}

FileSystem& SystemFileSystem()
{
    // Never destroyed: a pass thread still running as the program ends
    // must not meet a destroyed file system.
    static Win32FileSystem* const files = new Win32FileSystem;
    return *files;
}
