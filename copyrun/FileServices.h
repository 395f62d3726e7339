#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "copyrun/TargetWriter.h"

// The small file services of a run. Paths are the bytes as typed or as the
// file system gave them; nothing is resolved or trimmed.

// True only for an existing directory; links are followed.
bool IsDirectory(const std::string& path);

// Creates the last level of `path` only; false when that fails (a missing
// parent, an existing entry, no permission).
bool MakeDirectory(const std::string& path);

// True when any entry has that name: file, directory, link (a dangling one
// too), FIFO, anything. Links are not followed.
bool NameTaken(const std::string& path);

// The identity of what `path` names, links followed; empty when it cannot
// be looked up.
std::optional<FileId> IdentityOf(const std::string& path);

// Writes all `size` bytes to `fd`, going on after interruptions and short
// writes; false on the first error, with errno telling why.
bool WriteAll(int fd, const char* data, std::size_t size);
