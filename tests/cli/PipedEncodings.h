#pragma once

// Names piped into `convert` by other programs, each in its own encoding,
// as tables of cases that hold on every platform.

#include <string>
#include <string_view>
#include <vector>

// The UTF-16 code units of `text`, each as two bytes, the low one first
// when `littleEndian`, after the byte-order mark.
inline std::string Utf16WithMark(std::u16string_view text, bool littleEndian)
{
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}

struct PipedCase {
    const char* label;
    std::vector<std::string> args;
    std::string input;
    std::string out;
};

inline std::vector<PipedCase> PipedCasesOfEveryPlatform()
{
    using namespace std::string_literals;
    const std::vector<std::string> fileNames{"convert", "--file-names"};
    return {
        {"UTF-8 with a mark", fileNames, "\xEF\xBB\xBFПривет.txt\r\nЁж\n", "privet.txt\njozh\n"},
        {"UTF-16 LE with a mark, as PowerShell 5.1 pipes it", fileNames, Utf16WithMark(u"Привет.txt\r\nЁж\r\n", true),
         "privet.txt\njozh\n"},
        {"UTF-16 BE with a mark", fileNames, Utf16WithMark(u"Привет.txt\nЁж", false), "privet.txt\njozh\n"},
        {"UTF-8 without a mark, CR LF", fileNames, "Привет.txt\r\nЁж\r\n", "privet.txt\njozh\n"},
        {"UTF-16: a pair of surrogates is one character", fileNames, Utf16WithMark(u"a\U0001F600b.txt\n", true),
         "a_b.txt\n"},
        {"UTF-16: a lone surrogate and an odd last byte",
         {"convert"},
         Utf16WithMark(u"a\xD800z\n", true) + "q",
         "a_z\n_\n"},
        {"UTF-16 ended by NUL", {"convert", "-0"}, Utf16WithMark(u"Щ\0a\nb"s, true), "shch\0a_b\0"s},
        {"a mark alone: no name", fileNames, "\xEF\xBB\xBF", ""},
    };
}
