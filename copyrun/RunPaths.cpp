#include "copyrun/RunPaths.h"

std::string WithTrailingBackslash(std::string path, char separator)
{
    if (!path.empty() && path.back() != separator)
        path += separator;
    return path;
}
