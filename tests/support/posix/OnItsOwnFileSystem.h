#pragma once

#include <filesystem>
#include <sys/stat.h>

// Whether something is mounted on `mountPoint`: it stands on another file
// system than the folder it is in, and that file system answers.
inline bool OnItsOwnFileSystem(const std::filesystem::path& mountPoint)
{
    struct stat inside {};
    struct stat outside {};
    return stat(mountPoint.c_str(), &inside) == 0 && stat(mountPoint.parent_path().c_str(), &outside) == 0 &&
           inside.st_dev != outside.st_dev;
}
