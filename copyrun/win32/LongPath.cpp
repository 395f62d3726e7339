#include "copyrun/win32/LongPath.h"

#include <windows.h>

#include "copyrun/win32/WideText.h"

std::wstring LongPath(const std::string& path)
{
    const std::wstring wide = WideFromUtf8(path);
    if (wide.empty() || wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\"))
        return wide;
    // The prefix turns Windows' own reading of the path off: "/", "." and
    // ".." and a relative start are resolved here first.
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return wide;  // the call that uses it reports why
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);
    }
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
