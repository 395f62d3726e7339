#pragma once

#include <string>
#include <system_error>

class FileSystem;

// FileSystem::WhyNoDirectory and FileSystem::WhyNoCopy on POSIX: see there.
// `files` is the POSIX file system itself, whose look at a source the copy
// check shares.
std::error_code WhyNoDirectory(const std::string& path);
std::error_code WhyNoCopy(FileSystem& files, const std::string& sourcePath, const std::string& targetPath);
