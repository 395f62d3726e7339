#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reads the maximum-length text: leading spaces, then a signed decimal
// number, or "$", "x", "X", "0x", "0X" and hexadecimal digits read as 32 bits
// in two's complement; nothing after. Empty when the text is no such number.
std::optional<std::int32_t> ParseMaxLength(std::string_view text);
