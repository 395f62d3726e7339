#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "copyrun/ParseMaxLength.h"
#include "fuzz/ShownBytes.h"

// What the reading of the maximum-length text keeps, for any text: it gives
// what a plain reading by the standard library's number conversion gives,
// and the decimal text of any number it accepts reads back as that number.

namespace max_length_check {

inline bool IsHexDigit(char c)
{
    return std::string_view("0123456789abcdefABCDEF").find(c) != std::string_view::npos;
}

// The rules read with std::from_chars: leading spaces; then "0x", "0X",
// "$", "x" or "X" and hexadecimal digits taken as 32 bits in two's
// complement, or an optional sign and decimal digits within the signed
// 32-bit range; the digits run to the end.
inline std::optional<std::int32_t> PlainMaxLength(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    const char* const end = text.data() + text.size();

    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (!text.starts_with(prefix))
            continue;
        const std::string_view digits = text.substr(prefix.size());
        std::uint32_t value = 0;
        // from_chars would take a "-" here; the rules take none.
        if (digits.empty() || !IsHexDigit(digits.front()))
            return std::nullopt;
        const auto [stop, error] = std::from_chars(digits.data(), end, value, 16);
        if (error != std::errc() || stop != end)
            return std::nullopt;
        return static_cast<std::int32_t>(value);
    }

    // One sign at most, straight before a digit; from_chars takes a "-"
    // but no "+".
    const bool hasSign = text.starts_with('+') || text.starts_with('-');
    const std::string_view digits = text.substr(hasSign ? 1 : 0);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return std::nullopt;
    const std::string_view number = text.starts_with('+') ? digits : text;
    std::int32_t value = 0;
    const auto [stop, error] = std::from_chars(number.data(), end, value, 10);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

inline std::string Shown(std::optional<std::int32_t> value)
{
    return value ? std::to_string(*value) : std::string("no number");
}

}  // namespace max_length_check

// Empty when the reading of `text` keeps the rules above; otherwise the
// first rule it breaks.
inline std::string MaxLengthFault(std::string_view text)
{
    using namespace max_length_check;
    const std::optional<std::int32_t> read = ParseMaxLength(text);
    const std::optional<std::int32_t> plain = PlainMaxLength(text);
    const std::string because = "the length text " + ShownBytes(text) + " reads as " + Shown(read);
    if (read != plain)
        return because + ", a plain reading as " + Shown(plain);
    if (read && ParseMaxLength(std::to_string(*read)) != read)
        return because + ", but its decimal text does not read back";
    return {};
}
