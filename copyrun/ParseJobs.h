#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The most files a run keeps in flight, as --jobs gives it.
inline constexpr std::size_t MostJobs = 64;

// `text` as --jobs takes it: a whole number from 1 to MostJobs, in ASCII
// digits alone. None, with the usage error that says why in `error`,
// otherwise.
std::optional<std::size_t> ParseJobs(std::string_view text, std::string& error);
