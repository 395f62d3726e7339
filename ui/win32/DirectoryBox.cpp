#include "ui/win32/DirectoryBox.h"

#include <shellapi.h>
#include <shlwapi.h>

#include "platform/PathLevels.h"

namespace {

// The first item of a drop, which Windows holds until DragFinish.
std::wstring FirstDroppedPath(HDROP drop)
{
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    path.resize(DragQueryFileW(drop, 0, path.data(), length + 1));
    return path;
}

LRESULT CALLBACK DirectoryBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_DROPFILES) {
        const auto drop = reinterpret_cast<HDROP>(wParam);
        const std::wstring path = FirstDroppedPath(drop);
        DragFinish(drop);
        if (!path.empty()) {
            const std::wstring folder = FolderOf(path);
            SendMessageW(box, EM_SETSEL, 0, -1);
            SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
            SetFocus(box);
        }
        return 0;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

std::wstring FolderOf(std::wstring path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return path;
    const std::size_t start = LastLevelStart(path, L"\\/");
    if (start > 0)
        // A drive's root keeps its separator: "C:\".
        path.resize(start == 1 || path[start - 2] == L':' ? start : start - 1);
    return path;
}

void MakeDirectoryBox(HWND box)
{
    DragAcceptFiles(box, TRUE);
    SetWindowSubclass(box, DirectoryBoxProc, 0, 0);
    // Completion is the shell's, where the thread has COM; a box without it
    // still takes every path typed.
    SHAutoComplete(box, SHACF_FILESYS_DIRS);
}
