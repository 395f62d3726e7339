#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The most files a run keeps in flight, as --jobs gives it.
inline constexpr std::size_t MostJobs = 64;

// A run not told how many files to keep in flight keeps as many as its
// target's file system suits (FileSystem::FilesInFlightSuiting).
inline constexpr std::size_t JobsSuitingTheTarget = 0;

// What suits a network share or FUSE: as many as `xargs -P8 cp` runs.
inline constexpr std::size_t JobsOnAShare = 8;

// `text` as --jobs takes it: a whole number from 1 to MostJobs, in ASCII
// digits alone. None, with the usage error that says why in `error`,
// otherwise.
std::optional<std::size_t> ParseJobs(std::string_view text, std::string& error);
