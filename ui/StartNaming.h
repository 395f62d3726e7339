#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/NamingOptions.h"

// The naming options a window takes from its command line, as kalvorin-cli
// takes them, so that a shortcut or a desktop entry can carry them:
// --scheme NAME, --separator C and --squeeze (--scheme=NAME and
// --separator=C too). Takes them out of `arguments` (UTF-8, the program's
// name first) up to a "--", and leaves the rest as it was. None, with
// `error` set, when one lacks its value or its value is refused.
inline std::optional<NamingOptions> TakeNamingArguments(std::vector<std::string>& arguments, std::string& error)
{
    std::string scheme = "kalvorin";
    std::string separator = "_";
    bool squeeze = false;
    std::vector<std::string> rest(arguments.begin(),
                                  arguments.begin() + std::min<std::ptrdiff_t>(1, std::ssize(arguments)));
    std::size_t i = rest.size();
    for (; i < arguments.size() && arguments[i] != "--"; ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--squeeze") {
            squeeze = true;
            continue;
        }
        bool taken = false;
        for (const auto& [option, value] : {std::pair{std::string_view("--scheme"), &scheme},
                                            std::pair{std::string_view("--separator"), &separator}}) {
            if (argument == option) {
                if (i + 1 == arguments.size()) {
                    error = "option '" + std::string(option) + "' requires an argument";
                    return std::nullopt;
                }
                *value = arguments[++i];
                taken = true;
            } else if (argument.starts_with(std::string(option) + "=")) {
                *value = argument.substr(option.size() + 1);
                taken = true;
            }
        }
        if (!taken)
            rest.push_back(argument);
    }
    rest.insert(rest.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
    const std::optional<NamingOptions> naming = NamingOptionsFrom(scheme, separator, squeeze, error);
    if (naming)
        arguments = std::move(rest);
    return naming;
}

// The window's title, with the naming in force after it when that is not
// the default: "… [ua]", "… [web, separator -, squeeze]".
inline std::string TitleWithNaming(std::string title, const NamingOptions& naming)
{
    if (IsDefaultNaming(naming))
        return title;
    title += " [" + std::string(naming.scheme->name);
    if (naming.separator != '_')
        title += std::string(", separator ") + naming.separator;
    if (naming.squeeze)
        title += ", squeeze";
    return title + "]";
}
