/*
 * Works out the line that explains a refusal. After compares the box text with the known boxes and
 * then parses the length again or asks the system about the source or target, so the reason is the
 * one that holds at that moment. An empty string means there is nothing to add, and BoxLines then
 * writes the box's line alone.
 */
#include "cli/RefusalReasons.h"

#include <string>
#include <system_error>

#include "cli/CommandLine.h"
#include "cli/DirectoryProbe.h"
#include "cli/ShellQuoting.h"
#include "copyrun/FileSystem.h"
#include "copyrun/ParseMaxLength.h"
#include "copyrun/RunTexts.h"

namespace {

std::string PathReason(const std::string& path, std::error_code reason)
{
    return ShellQuoted(path) + ": " + reason.message();
}

}  // namespace

std::string BoxLines(const std::string& boxText, const std::string& reason)
{
    std::string lines = "kalvorin-cli: " + boxText + "\n";
    if (!reason.empty())
        lines += "kalvorin-cli: " + reason + "\n";
    return lines;
}

std::string MaxLengthReason(const std::string& text)
{
    const std::string option = "-l " + ShellQuoted(text) + ": ";
    switch (ReadMaxLength(text).fault) {
    case MaxLengthFault::NotANumber:
        return option + "not a number";
    case MaxLengthFault::OutOfRange:
        return option + "out of range";
    case MaxLengthFault::TooSmall:
        return option + "less than " + std::to_string(LeastMaxLength);
    case MaxLengthFault::None:
        break;
    }
    return {};
}

std::string RefusalReasons::After(const std::string& boxText) const
{
    if (boxText == LengthNotGivenBox || boxText == LengthTooSmallBox)
        return MaxLengthReason(request_.maxLengthText);
    if (boxText == NoSourceBox || boxText == EmptySourceBox) {
        // A source that can be listed gives no error, and so no reason.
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
    // Only a missing target gets the second question, whose answer replaces the first reason. If
    // nothing prevents making it, the text names --create-target, or is empty when that option was
    // already given.
    if (reason == std::errc::no_such_file_or_directory) {
        reason = files_.WhyNoDirectory(target);
        if (!reason && !request_.createTarget)
            return ShellQuoted(target) + ": No such directory; --create-target makes it";
    }
    return reason ? PathReason(target, reason) : std::string();
}
