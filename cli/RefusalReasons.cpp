#include "cli/RefusalReasons.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>

#include "cli/CommandLine.h"
#include "cli/DirectoryProbe.h"
#include "cli/ShellQuoting.h"
#include "copyrun/FileSystem.h"
#include "copyrun/ParseMaxLength.h"
#include "copyrun/RunTexts.h"

namespace {

// True when `text` is written as a maximum length is (see ParseMaxLength),
// whatever its size: a sign and decimal digits, or a hexadecimal prefix and
// hexadecimal digits.
bool WrittenAsANumber(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    const auto all = [&text](std::size_t prefix, auto isDigit) {
        return text.size() > prefix && std::all_of(text.begin() + static_cast<long>(prefix), text.end(), isDigit);
    };
    const auto decimal = [](char c) { return c >= '0' && c <= '9'; };
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    if (text.starts_with('+') || text.starts_with('-'))
        return all(1, decimal);
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return all(1, hex);
    if (text.starts_with("0x") || text.starts_with("0X"))
        return all(2, hex);
    return all(0, decimal);
}

std::string PathReason(const std::string& path, std::error_code reason)
{
    return ShellQuoted(path) + ": " + reason.message();
}

}  // namespace

std::string MaxLengthReason(const std::string& text)
{
    const std::optional<std::int32_t> length = ParseMaxLength(text);
    const std::string option = "-l " + ShellQuoted(text) + ": ";
    if (!length)
        return option + (WrittenAsANumber(text) ? "out of range" : "not a number");
    if (*length < 5)
        return option + "less than 5";
    return {};
}

std::string RefusalReasons::After(const std::string& boxText) const
{
    if (boxText == LengthNotGivenBox || boxText == LengthTooSmallBox)
        return MaxLengthReason(request_.maxLengthText);
    if (boxText == NoSourceBox || boxText == EmptySourceBox) {
        if (const std::error_code reason = WhyNoListing(request_.source))
            return PathReason(request_.source, reason);
        return {};
    }
    if (boxText == CreateTargetQuestion || boxText == TargetNotCreatedBox)
        return TargetReason();
    return {};
}

// The target is no directory that can be used: the system's reason, or,
// where it is missing, why it cannot be made or that the option makes it.
std::string RefusalReasons::TargetReason() const
{
    const std::string& target = request_.target;
    std::error_code reason = WhyNoListing(target);
    if (reason == std::errc::no_such_file_or_directory) {
        reason = files_.WhyNoDirectory(target);
        if (!reason && !request_.createTarget)
            return ShellQuoted(target) + ": No such directory; --create-target makes it";
    }
    return reason ? PathReason(target, reason) : std::string();
}
