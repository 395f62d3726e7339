#pragma once

#include <string>

#include "ui/win32/WindowsApi.h"

// The folder that `path` names: an existing file gives the folder that
// holds it; anything else is taken as it is.
std::wstring FolderOf(std::wstring path);

// Makes `box` a box for a folder's path, as Windows' own file boxes are:
// typing offers the existing folders that complete the text, and a folder
// (or a file) dragged from Explorer fills it with the folder's path, as one
// edit that Ctrl+Z takes back.
void MakeDirectoryBox(HWND box);
