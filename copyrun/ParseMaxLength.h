#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reads the maximum-length text: leading spaces, then a signed decimal
// number, or "$", "x", "X", "0x", "0X" and hexadecimal digits read as 32 bits
// in two's complement; nothing after. Empty when the text is no such number.
std::optional<std::int32_t> ParseMaxLength(std::string_view text);

// The least maximum length a run takes.
inline constexpr std::int32_t LeastMaxLength = 5;

// Why a maximum-length text is refused, if it is.
enum class MaxLengthFault {
    None,
    NotANumber,  // not written as ParseMaxLength reads a number
    OutOfRange,  // written so, but beyond 32 bits
    TooSmall,    // less than LeastMaxLength
};

// A maximum-length text as every run reads it, the window's, `copy -l` and
// `convert --file-names -l` alike: its number (see ParseMaxLength), why it
// is refused, and the box that says so (LengthNotGivenBox without a
// number, LengthTooSmallBox for one too small; none when it is taken).
struct MaxLengthInput {
    std::optional<std::int32_t> number;
    MaxLengthFault fault = MaxLengthFault::None;
    std::optional<std::string> refusal;
};
MaxLengthInput ReadMaxLength(std::string_view text);
