// The source and target boxes as Explorer fills them: a folder dragged onto
// a box gives its path, a file the path of the folder that holds it, and
// Ctrl+Z takes the drop back.

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <shlobj.h>

#include "platform/Utf8Path.h"
#include "support/TempDir.h"
#include "support/WindowTest.h"
#include "ui/win32/DirectoryBox.h"

namespace fs = std::filesystem;

namespace {

// What Explorer hands a window that `path` is dropped on: one block with the
// paths after one another, each ended by a null, the list by another.
HDROP DropOf(const std::wstring& path)
{
    const std::size_t listBytes = (path.size() + 2) * sizeof(wchar_t);
    const HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + listBytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

class DirectoryBoxTest : public WindowTest {
protected:
    TempDir temp;
};

TEST_F(DirectoryBoxTest, DroppedFolderOrFileFillsTheBoxWithTheFolder)
{
    const fs::path folder = temp.path() / PathOf("Фото 2026");
    fs::create_directory(folder);
    WriteFile(folder / PathOf("снимок.jpg"), "jpeg");

    for (HWND box : {window->SrcDir, window->DstDir}) {
        TypeText(box, "typed");
        SendMessageW(box, WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(folder.wstring())), 0);
        EXPECT_EQ(TextOf(box), Utf8(folder));
        SendMessageW(box, WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf((folder / PathOf("снимок.jpg")).wstring())), 0);
        EXPECT_EQ(TextOf(box), Utf8(folder));
        EXPECT_EQ(GetFocus(), box);
    }

    // A drop is one edit: taken back, the box holds what was typed.
    TypeText(window->SrcDir, "typed");
    SendMessageW(window->SrcDir, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(window->SrcDir, WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(folder.wstring())), 0);
    SendMessageW(window->SrcDir, EM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(window->SrcDir), "typed");
}

TEST_F(DirectoryBoxTest, FolderOfKeepsFoldersAndMissingPathsAndTakesAFilesFolder)
{
    WriteFile(temp.path() / "a.txt", "a");
    const std::wstring root = temp.path().wstring();
    EXPECT_EQ(FolderOf(root), root);
    EXPECT_EQ(FolderOf(root + L"\\a.txt"), root);
    EXPECT_EQ(FolderOf(root + L"\\no such"), root + L"\\no such");
}

}  // namespace
