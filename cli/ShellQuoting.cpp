#include "cli/ShellQuoting.h"

#include <cstddef>

namespace {

// The length of the well-formed UTF-8 sequence of two to four bytes that
// `text` begins with, 0 when it begins with none.
std::size_t MultiByteLength(std::string_view text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // The lead byte gives the length and the range of the byte after it.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
    }
    if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    return length;
}

void AppendEscaped(std::string& out, unsigned char c)
{
    static constexpr std::string_view Letters = "abtnvfr";  // \a (7) to \r (13)
    out += '\\';
    if (c >= '\a' && c <= '\r') {
        out += Letters[c - '\a'];
        return;
    }
    out += static_cast<char>('0' + (c >> 6));
    out += static_cast<char>('0' + ((c >> 3) & 7));
    out += static_cast<char>('0' + (c & 7));
}

}  // namespace

std::string ShellQuoted(std::string_view text)
{
    std::string out = "'";
    bool escaping = false;  // inside $'...'
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t length = c >= 0x20 && c < 0x7F ? 1 : c >= 0x80 ? MultiByteLength(text.substr(i)) : 0;
        const bool plain = length > 0;
        if (plain == escaping) {
            out += plain ? "''" : "'$'";  // close one kind of quotes, open the other
            escaping = !plain;
        }
        if (!plain) {
            AppendEscaped(out, c);
            length = 1;
        } else if (c == '\'') {
            out += "'\\''";
        } else {
            out += text.substr(i, length);
        }
        i += length;
    }
    out += '\'';
    return out;
}
