#include "copyrun/ParseMaxLength.h"

#include "copyrun/RunTexts.h"

namespace {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A number read, or why none was: NotANumber or OutOfRange.
struct ReadNumber {
    std::optional<std::int32_t> value;
    MaxLengthFault fault = MaxLengthFault::None;
};

// Digits to the end of `digits` in base `base` (10 or 16), at least one;
// a value beyond `limit` is out of range once every digit is one.
// `negative` gives the value its sign; a hexadecimal value of 32 bits is
// read in two's complement.
ReadNumber ParseDigits(std::string_view digits, int base, std::uint64_t limit, bool negative)
{
    if (digits.empty())
        return {std::nullopt, MaxLengthFault::NotANumber};
    std::uint64_t value = 0;
    bool beyond = false;
    for (const char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0 || d >= base)
            return {std::nullopt, MaxLengthFault::NotANumber};
        if (!beyond)
            value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        beyond = beyond || value > limit;
    }
    if (beyond)
        return {std::nullopt, MaxLengthFault::OutOfRange};
    if (base == 16)
        return {static_cast<std::int32_t>(static_cast<std::uint32_t>(value))};
    return {static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value))};
}

// Hexadecimal digits, read as 32 bits in two's complement.
ReadNumber ParseHex(std::string_view digits)
{
    return ParseDigits(digits, 16, 0xFFFF'FFFFu, false);
}

// Decimal digits with the sign given; the number must fit 32 bits with it.
ReadNumber ParseDecimal(std::string_view digits, bool negative)
{
    return ParseDigits(digits, 10, negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1, negative);
}

ReadNumber ParseNumber(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {std::nullopt, MaxLengthFault::NotANumber};
    text.remove_prefix(first);

    if (text.front() == '+' || text.front() == '-')
        return ParseDecimal(text.substr(1), text.front() == '-');
    if (text.front() == '$' || text.front() == 'x' || text.front() == 'X')
        return ParseHex(text.substr(1));
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return ParseHex(text.substr(2));
    return ParseDecimal(text, false);
}

}  // namespace

std::optional<std::int32_t> ParseMaxLength(std::string_view text)
{
    return ParseNumber(text).value;
}

MaxLengthInput ReadMaxLength(std::string_view text)
{
    const ReadNumber read = ParseNumber(text);
    if (!read.value)
        return {std::nullopt, read.fault, LengthNotGivenBox};
    if (*read.value < LeastMaxLength)
        return {read.value, MaxLengthFault::TooSmall, LengthTooSmallBox};
    return {read.value, MaxLengthFault::None, std::nullopt};
}
