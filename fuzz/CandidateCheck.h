#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "copyrun/TargetName.h"
#include "fuzz/ShownBytes.h"

// What the naming of candidate N keeps, for any maximum length from 5 up,
// any counter from 0 to 999999 and any base:
// - the base part is never longer than the maximum, and is cut only where
//   number and base together are longer;
// - counter 0 has no number: the base part is the base, cut;
// - any other counter stands in front in decimal and survives the cut as a
//   prefix of its digits, the base filling what is left;
// - joined into a target path, the directory before it and the extension
//   after it stay whole.

// A fuzz input of the candidate naming, as readable lines: the maximum
// length, the counter, the converted base, then the extension (the rest).
// Any bytes are an input: a maximum below 5, or no number (or one past 64
// bits), reads as 5, one past the signed 32-bit range as 2147483647; the
// counter is taken modulo the number of candidates.
struct CandidateInput {
    std::size_t maxLength = 0;
    std::int32_t counter = 0;
    std::string_view base;
    std::string_view extension;
};

inline CandidateInput ReadCandidateInput(std::string_view input)
{
    const auto line = [&input] {
        const std::size_t end = std::min(input.find('\n'), input.size());
        const std::string_view text = input.substr(0, end);
        input.remove_prefix(std::min(end + 1, input.size()));
        return text;
    };
    const auto number = [](std::string_view text) {
        std::uint64_t value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    constexpr std::uint64_t largest = std::numeric_limits<std::int32_t>::max();
    CandidateInput read;
    read.maxLength = static_cast<std::size_t>(std::clamp<std::uint64_t>(number(line()), 5, largest));
    read.counter = static_cast<std::int32_t>(number(line()) % CandidateCount);
    read.base = line();
    read.extension = input;
    return read;
}

// Empty when candidate naming keeps the rules above for `input`; otherwise
// the first rule it breaks.
inline std::string CandidateFault(std::string_view input)
{
    const CandidateInput in = ReadCandidateInput(input);
    const std::string directory = "/target/";
    std::string path = directory;
    AppendCandidate(path, in.counter, in.base, in.maxLength);
    path += in.extension;

    const std::string because = "candidate " + std::to_string(in.counter) + " of base " + ShownBytes(in.base) +
                                " at most " + std::to_string(in.maxLength) + " long gives the path " + ShownBytes(path);
    if (path.size() < directory.size() + in.extension.size() || !path.starts_with(directory) ||
        !path.ends_with(in.extension))
        return because + ", which lost its directory or extension " + ShownBytes(in.extension);
    const std::string_view candidate =
        std::string_view(path).substr(directory.size(), path.size() - directory.size() - in.extension.size());

    const std::string number = in.counter == 0 ? "" : std::to_string(in.counter);
    if (candidate.size() > in.maxLength)
        return because + ": longer than the maximum";
    const std::size_t expected = std::min(in.maxLength, number.size() + in.base.size());
    if (candidate.size() != expected)
        return because + ": " + std::to_string(candidate.size()) + " characters, not " + std::to_string(expected);
    const std::size_t numberKept = std::min(number.size(), candidate.size());
    if (candidate.substr(0, numberKept) != std::string_view(number).substr(0, numberKept))
        return because + ": it does not begin with the digits of " + std::to_string(in.counter);
    if (!in.base.starts_with(candidate.substr(numberKept)))
        return because + ": what follows the number is not the start of the base";
    return {};
}
