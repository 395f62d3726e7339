#include "copyrun/win32/HeldFolders.h"

#include <windows.h>

#include "platform/win32/FileHandle.h"
#include "platform/win32/LongPath.h"

namespace {

class Win32HeldFolders final : public HeldFolders {
public:
    Win32HeldFolders(const std::string& srcPath, const std::string& dstPath)
        : source_(Hold(srcPath))
        , target_(Hold(dstPath))
    {
    }

private:
    // Sharing binds only a handle with data access: listing, or else
    // passing through for a folder that may not be listed.
    static FileHandle Hold(const std::string& path)
    {
        const std::wstring folder = LongPath(path);
        for (const DWORD access : {FILE_LIST_DIRECTORY, FILE_TRAVERSE}) {
            FileHandle held(CreateFileW(folder.c_str(), access | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            if (held.valid())
                return held;
        }
        return FileHandle();
    }

    FileHandle source_;
    FileHandle target_;
};

}  // namespace

std::unique_ptr<HeldFolders> HoldWin32Folders(const std::string& srcPath, const std::string& dstPath)
{
    return std::make_unique<Win32HeldFolders>(srcPath, dstPath);
}
