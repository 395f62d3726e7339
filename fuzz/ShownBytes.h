#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// `bytes` in quotes as a fault message shows them: printable ASCII as it
// is, every other byte (and the quote and backslash) as \xNN, so that a
// reproducer can be read off a CI log.
inline std::string ShownBytes(std::string_view bytes)
{
    std::string shown = "\"";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && c != '"' && c != '\\') {
            shown += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            shown += escaped;
        }
    }
    return shown + "\"";
}
