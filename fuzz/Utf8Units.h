#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One piece of a name as the conversion must treat it: a well-formed UTF-8
// sequence with its code point, or a single byte that belongs to none.
struct Utf8Unit {
    std::string_view bytes;
    bool wellFormed = false;
    char32_t codePoint = 0;
};

// The well-formed UTF-8 sequences by their first two bytes; every further
// byte is 0x80 to 0xBF. Laid out as the standard's table of well-formed
// byte sequences rather than as the conversion decodes, so that the fuzz
// checks compare two independent readings of a name.
struct Utf8Form {
    unsigned char firstLow, firstHigh;
    unsigned char secondLow, secondHigh;
    std::size_t length;
};

inline constexpr Utf8Form Utf8Forms[] = {
    {0x00, 0x7F, 0x00, 0x00, 1}, {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
    {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3},  // not the surrogates
    {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4},
    {0xF4, 0xF4, 0x80, 0x8F, 4},  // nothing past U+10FFFF
};

// The length of the well-formed sequence that `rest` begins with; 0 when it
// begins with none.
inline std::size_t WellFormedLength(std::string_view rest)
{
    const auto byte = [&rest](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    for (const Utf8Form& form : Utf8Forms) {
        if (byte(0) < form.firstLow || byte(0) > form.firstHigh)
            continue;
        if (rest.size() < form.length)
            return 0;
        if (form.length > 1 && (byte(1) < form.secondLow || byte(1) > form.secondHigh))
            return 0;
        for (std::size_t i = 2; i < form.length; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xBF)
                return 0;
        return form.length;
    }
    return 0;
}

// The code point of a well-formed sequence.
inline char32_t CodePointOf(std::string_view sequence)
{
    static constexpr unsigned char LeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = static_cast<unsigned char>(sequence[0]) & LeadBits[sequence.size()];
    for (std::size_t i = 1; i < sequence.size(); ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3Fu);
    return cp;
}

// `text` cut into its units, in order; they join to `text` again.
inline std::vector<Utf8Unit> Utf8Units(std::string_view text)
{
    std::vector<Utf8Unit> units;
    while (!text.empty()) {
        const std::size_t length = WellFormedLength(text);
        const std::string_view piece = text.substr(0, length == 0 ? 1 : length);
        units.push_back({piece, length != 0, length != 0 ? CodePointOf(piece) : 0});
        text.remove_prefix(piece.size());
    }
    return units;
}

// Appends the UTF-8 form of the scalar value `cp`.
inline void AppendUtf8(std::string& out, char32_t cp)
{
    const auto put = [&out](char32_t bits) { out += static_cast<char>(bits); };
    if (cp < 0x80) {
        put(cp);
        return;
    }
    if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
    }
    put(0x80 | (cp & 0x3F));
}
