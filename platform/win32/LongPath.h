#pragma once

#include <string>

// The UTF-16 path that Windows' wide-character calls take for the UTF-8
// `path`, as typed: made absolute and given the "\\?\" prefix, so that paths
// longer than MAX_PATH work too. "/" counts as a separator, as Windows reads
// it, and the path is read by Windows' own rules (a trailing dot or space of
// the last level dropped, "CON" a device).
std::wstring LongPath(const std::string& path);

// The full path Windows' own rules make of the UTF-8 `path`, as typed, in
// UTF-8: absolute, "/" read as "\", "." and ".." resolved, trailing dots
// and spaces dropped ("C:\dst1 " is "C:\dst1"), "CON" a device. Given back
// unchanged when it begins with "\\?\" or "\\.\" (read exactly as given
// already) or when Windows cannot resolve it.
std::string FullPath(const std::string& path);

// True for a long path that names a device itself ("\\.\NUL", or what
// "C:\dir\CON" reads as), not an entry of a volume.
bool NamesADevice(const std::wstring& longPath);

// The same for a path that ends in an entry's name, as a listing gave it or
// as the run made it: the directory part is read as LongPath reads it, and
// the name follows exactly as given, never read again, so that "report.",
// "notes " and "CON.txt" name those very entries.
std::wstring EntryLongPath(const std::string& path);

// Takes every level below the folder `folder` (UTF-8 as a run names it,
// ending in "\") as an entry's own name, exactly as listed or made, for the
// calling thread until the object goes: LongPath and EntryLongPath give a
// path below it as the folder's long path followed by those names, never
// read by Windows' rules again, which would drop the dot that ends a level
// ("точка.\a.txt" would be read as in "точка") and might read "a. \" as
// "a\". The folder itself is read as LongPath reads it as the object is
// made (exactly, when it lies below another such folder).
class ExactLevelsBelow {
public:
    explicit ExactLevelsBelow(const std::string& folder);
    ~ExactLevelsBelow();
    ExactLevelsBelow(const ExactLevelsBelow&) = delete;
    ExactLevelsBelow& operator=(const ExactLevelsBelow&) = delete;

private:
    std::string folder_;
};
