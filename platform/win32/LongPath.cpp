#include "platform/win32/LongPath.h"

#include <utility>
#include <vector>
#include <windows.h>

#include "platform/PathLevels.h"
#include "platform/win32/WideText.h"

namespace {

using ExactFolders = std::vector<std::pair<std::string, std::wstring>>;

// Per thread: the folders below which every level is taken exactly (see
// ExactLevelsBelow), each with its long path ending in "\"; the latest
// last. Null while there is none: a thread's own object that must be
// destroyed as the thread ends is freed too early by MinGW's thread
// storage, and a pass thread then crashes as it ends.
thread_local ExactFolders* exactFolders = nullptr;

// The long path of `path` when it is, or lies below, a folder taken exactly.
bool BelowAnExactFolder(const std::string& path, std::wstring& longPath)
{
    if (!exactFolders)
        return false;
    for (auto folder = exactFolders->rbegin(); folder != exactFolders->rend(); ++folder) {
        if (path.starts_with(folder->first)) {
            longPath = folder->second + WideFromUtf8(std::string_view(path).substr(folder->first.size()));
            return true;
        }
    }
    return false;
}

bool HasPrefix(const std::wstring& path)
{
    return path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\");
}

// Windows' own reading of `wide`; empty when it cannot be read.
std::wstring FullFromWide(const std::wstring& wide)
{
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return {};
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

std::wstring LongFromWide(const std::wstring& wide)
{
    if (wide.empty() || HasPrefix(wide))
        return wide;
    // The prefix turns Windows' own reading of the path off: "/", "." and
    // ".." and a relative start are resolved here first.
    const std::wstring full = FullFromWide(wide);
    if (full.empty())
        return wide;  // the call that uses it reports why
    if (full.starts_with(L"\\\\.\\"))
        return full;  // a device stays one
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace

std::wstring LongPath(const std::string& path)
{
    std::wstring exact;
    if (BelowAnExactFolder(path, exact))
        return exact;
    return LongFromWide(WideFromUtf8(path));
}

std::string FullPath(const std::string& path)
{
    const std::wstring wide = WideFromUtf8(path);
    if (wide.empty() || HasPrefix(wide))
        return path;
    const std::wstring full = FullFromWide(wide);
    return full.empty() ? path : Utf8FromWide(full);
}

bool NamesADevice(const std::wstring& longPath)
{
    return longPath.starts_with(L"\\\\.\\") && longPath.find_first_of(L"\\/", 4) == std::wstring::npos;
}

std::wstring EntryLongPath(const std::string& path)
{
    std::wstring exact;
    if (BelowAnExactFolder(path, exact))
        return exact;
    const std::wstring wide = WideFromUtf8(path);
    if (HasPrefix(wide))
        return wide;
    std::size_t nameStart = LastLevelStart(wide, L"\\/");
    if (nameStart == 0)
        nameStart = wide.size() >= 2 && wide[1] == L':' ? 2 : 0;  // "C:name" or a bare name
    std::wstring directory = LongFromWide(nameStart > 0 ? wide.substr(0, nameStart) : L".\\");
    if (!directory.ends_with(L'\\'))
        directory += L'\\';
    return directory + wide.substr(nameStart);
}

ExactLevelsBelow::ExactLevelsBelow(const std::string& folder)
    : folder_(folder)
{
    std::wstring longPath = LongPath(folder);
    if (!longPath.ends_with(L'\\'))
        longPath += L'\\';
    if (!exactFolders)
        exactFolders = new ExactFolders;
    exactFolders->emplace_back(folder, std::move(longPath));
}

ExactLevelsBelow::~ExactLevelsBelow()
{
    for (auto folder = exactFolders->end(); folder != exactFolders->begin();) {
        if ((--folder)->first == folder_) {
            exactFolders->erase(folder);
            break;
        }
    }
    if (exactFolders->empty()) {
        delete exactFolders;
        exactFolders = nullptr;
    }
}
