#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/Utf8Path.h"

// Entries named exactly as given, through "\\?\" paths: names that end in a
// dot or a space, or that Windows reads as a device ("CON.txt"), which
// std::filesystem and plain paths would read as another name.

// The "\\?\" path of the entry `name` (UTF-8) of the absolute directory `dir`.
inline std::wstring ExactPath(const std::filesystem::path& dir, const std::string& name)
{
    return L"\\\\?\\" + dir.wstring() + L"\\" + PathOf(name).wstring();
}

inline void WriteExactly(const std::filesystem::path& dir, const std::string& name, const std::string& bytes)
{
    const HANDLE file = CreateFileW(ExactPath(dir, name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name << ": " << GetLastError();
    DWORD wrote = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr)) << name;
    EXPECT_EQ(wrote, bytes.size()) << name;
    CloseHandle(file);
}

inline std::string ReadExactly(const std::filesystem::path& dir, const std::string& name)
{
    const HANDLE file =
        CreateFileW(ExactPath(dir, name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << name << " cannot be opened: " << GetLastError();
        return {};
    }
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

// Each entry of the absolute directory `dir` by its exact UTF-8 name, with
// its bytes ("<dir>" for a directory), "." and ".." left out.
inline std::map<std::string, std::string> ExactContents(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> entries;
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileW((L"\\\\?\\" + dir.wstring() + L"\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::string utf8 = Utf8(std::filesystem::path(name));
        entries[utf8] = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "<dir>" : ReadExactly(dir, utf8);
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return entries;
}

// Removes every file of the absolute directory `dir` by its exact name. The
// C++ library's own removal reads "com1.png" as a device and never ends, so
// a directory that held such names is emptied with this first.
inline void RemoveFilesExactly(const std::filesystem::path& dir)
{
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileW((L"\\\\?\\" + dir.wstring() + L"\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            const std::wstring path = L"\\\\?\\" + dir.wstring() + L"\\" + data.cFileName;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
    } while (FindNextFileW(search, &data));
    FindClose(search);
}
