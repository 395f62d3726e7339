#pragma once

#include <filesystem>
#include <string>

// The core takes paths as UTF-8 bytes; std::filesystem on Windows holds them
// as UTF-16 and would read a plain std::string in the ANSI code page. These
// convert between the two without that loss (on POSIX, the bytes as they
// are).

inline std::string Utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

inline std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
