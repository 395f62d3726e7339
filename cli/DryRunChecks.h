#pragma once

#include <string>
#include <system_error>

// What the real run's calls would answer, found out without writing
// anything, so that a dry run refuses and fails where the real run would.

// Why creating the directory `path` (its last level) would fail; empty when
// it would succeed as far as can be told.
std::error_code WhyNoDirectory(const std::string& path);

// Why copying the file `sourcePath` to the free name `targetPath` would
// certainly fail, with the real run's reason where it can be told: a source
// that is not a regular file or cannot be read, a name too long, a target
// directory that takes no new entry. Empty when nothing shows that it would.
std::error_code WhyNoCopy(const std::string& sourcePath, const std::string& targetPath);
