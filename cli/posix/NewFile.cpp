/*
 * Creates a file for writing, failing when the name exists; an unset errno becomes EIO.
 */
#include "cli/NewFile.h"

#include <cerrno>

std::FILE* CreateNewFile(const std::string& path, std::error_code& error)
{
    errno = 0;
    // "x": O_EXCL.
    std::FILE* file = std::fopen(path.c_str(), "wx");
    if (!file)
        error = {errno ? errno : EIO, std::generic_category()};
    return file;
}
