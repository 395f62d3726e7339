#pragma once

#include <cstddef>
#include <string_view>

// Where the last level of `path` begins: just past the last of the
// `separators` in it, or 0 when it holds none. What comes before it is the
// folder that holds the last level, its separator included. The separators
// are "/" on POSIX; on Windows "\" and "/" in a path as typed, and "\" alone
// in a long path ("\\?\"), which holds no other. The one rule for every
// split of a path into its folder and its last name, on every platform.
template <typename Char>
std::size_t LastLevelStart(std::basic_string_view<Char> path, std::basic_string_view<Char> separators)
{
    const std::size_t separator = path.find_last_of(separators);
    return separator == std::basic_string_view<Char>::npos ? 0 : separator + 1;
}

inline std::size_t LastLevelStart(std::string_view path, std::string_view separators)
{
    return LastLevelStart<char>(path, separators);
}

inline std::size_t LastLevelStart(std::wstring_view path, std::wstring_view separators)
{
    return LastLevelStart<wchar_t>(path, separators);
}
