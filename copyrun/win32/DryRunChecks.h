#pragma once

#include <string>
#include <system_error>

// FileSystem::WhyNoDirectory and FileSystem::WhyNoCopy on Windows: see there.
std::error_code WhyNoDirectory(const std::string& path);
std::error_code WhyNoCopy(const std::string& sourcePath, const std::string& targetPath);
