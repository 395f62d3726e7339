#include "copyrun/RunPaths.h"

std::string WithTrailingBackslash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}
