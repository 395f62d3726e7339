#include "copyrun/win32/HeldFolders.h"

#include <windows.h>

#include "platform/win32/FileHandle.h"
#include "platform/win32/LongPath.h"
#include "platform/win32/SystemError.h"

namespace {

// Opens the folder `folder` (a long path) to hold it, without delete
// sharing. Sharing binds only a handle with data access: one for listing,
// or, unless `read`, one for passing through when the folder may not be
// listed. `flags` are CreateFileW's.
FileHandle Hold(const std::wstring& folder, bool read, DWORD flags)
{
    FileHandle held;
    for (const DWORD access : {FILE_LIST_DIRECTORY, FILE_TRAVERSE}) {
        held = FileHandle(CreateFileW(folder.c_str(), access | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, flags, nullptr));
        if (held.valid() || read)
            break;
    }
    return held;
}

// Every path below a held folder names entries as they were listed or made.
class Win32HeldFolders final : public HeldFolders {
public:
    Win32HeldFolders(const std::string& srcPath, const std::string& dstPath)
        : source_(Hold(LongPath(srcPath), false, FILE_FLAG_BACKUP_SEMANTICS))
        , target_(Hold(LongPath(dstPath), false, FILE_FLAG_BACKUP_SEMANTICS))
        , exactSource_(std::make_unique<ExactLevelsBelow>(srcPath))
        , exactTarget_(std::make_unique<ExactLevelsBelow>(dstPath))
    {
    }

    Win32HeldFolders(const std::string& path, FileHandle subfolder)
        : source_(std::move(subfolder))
        , exactSource_(std::make_unique<ExactLevelsBelow>(path))
    {
    }

private:
    FileHandle source_;
    FileHandle target_;
    std::unique_ptr<ExactLevelsBelow> exactSource_;
    std::unique_ptr<ExactLevelsBelow> exactTarget_;
};

// Why the held `folder` is no folder a pass enters: a link (a symbolic
// link, a junction: a reparse point that stands for another name) or no
// folder at all. Other reparse points (a cloud file's placeholder, say)
// hold a folder of their own.
std::error_code WhyNotEntered(HANDLE folder)
{
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(folder, FileAttributeTagInfo, &info, sizeof info))
        return LastSystemError();
    if ((info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(info.ReparseTag))
        return SystemError(ERROR_CANT_RESOLVE_FILENAME);  // Windows' own word for a link not followed
    if (!(info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return SystemError(ERROR_DIRECTORY);
    return {};
}

}  // namespace

std::unique_ptr<HeldFolders> HoldWin32Folders(const std::string& srcPath, const std::string& dstPath)
{
    return std::make_unique<Win32HeldFolders>(srcPath, dstPath);
}

std::unique_ptr<HeldFolders> HoldWin32Subfolder(const std::string& path, bool read, std::error_code& error)
{
    // The folder's own name reaches the system exactly, as listed or made.
    FileHandle folder = Hold(EntryLongPath(path.substr(0, path.size() - 1)), read,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (!folder.valid()) {
        error = LastSystemError();
        return nullptr;
    }
    if ((error = WhyNotEntered(folder.get())))
        return nullptr;
    return std::make_unique<Win32HeldFolders>(path, std::move(folder));
}
