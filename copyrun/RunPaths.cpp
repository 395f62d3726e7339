/*
 * Shapes a directory path so that an entry name can directly follow it.
 */
#include "copyrun/RunPaths.h"

#include <algorithm>

std::string WithTrailingBackslash(std::string path, char separator)
{
    if (separator == '\\')
        std::replace(path.begin(), path.end(), '/', '\\');
    // Tested after the replacement, so "C:/in/" becomes "C:\in\" and gains no second separator.
    if (!path.empty() && path.back() != separator)
        path += separator;
    return path;
}
