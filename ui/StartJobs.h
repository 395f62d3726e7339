#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "copyrun/ParseJobs.h"

// The files in flight a window takes from its command line, as kalvorin-cli
// copy takes them: --jobs N (--jobs=N too). Takes it out of `arguments`
// (UTF-8, the program's name first) up to a "--", and leaves the rest as it
// was. As many as the target suits when not given (JobsSuitingTheTarget);
// none, with `error` set, when it lacks its value or its value is refused.
inline std::optional<std::size_t> TakeJobsArgument(std::vector<std::string>& arguments, std::string& error)
{
    static const std::string Option = "--jobs";
    std::optional<std::string> given;
    std::vector<std::string> rest;
    std::size_t i = 0;
    for (; i < arguments.size() && (i == 0 || arguments[i] != "--"); ++i) {
        const std::string& argument = arguments[i];
        if (i > 0 && argument == Option) {
            if (i + 1 == arguments.size()) {
                error = "option '" + Option + "' requires an argument";
                return std::nullopt;
            }
            given = arguments[++i];
        } else if (i > 0 && argument.starts_with(Option + "=")) {
            given = argument.substr(Option.size() + 1);
        } else {
            rest.push_back(argument);
        }
    }
    rest.insert(rest.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
    const std::optional<std::size_t> jobs = given ? ParseJobs(*given, error) : JobsSuitingTheTarget;
    if (jobs)
        arguments = std::move(rest);
    return jobs;
}
