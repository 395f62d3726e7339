#pragma once

#include <string>

// The UTF-16 path that Windows' wide-character calls take for the UTF-8
// `path`: made absolute and given the "\\?\" prefix, so that paths longer
// than MAX_PATH work too. "/" counts as a separator, as Windows reads it.
std::wstring LongPath(const std::string& path);
