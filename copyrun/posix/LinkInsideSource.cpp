/*
 * Compares, as text, the path of an open file with that of a folder. Without a folder descriptor,
 * realpath supplies the folder's path, so that symbolic links are resolved on both sides before
 * the comparison.
 */
#include "copyrun/posix/LinkInsideSource.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The path the system gives the open `fd`; empty when it cannot tell.
std::string PathOf(int fd)
{
    char procPath[32];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
    std::string path(PATH_MAX, '\0');
    const ssize_t length = readlink(procPath, path.data(), path.size());
    // readlink cuts a long path silently, so a result that fills the buffer counts as unknown.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size() || path[0] != '/')
        return {};
    path.resize(static_cast<std::size_t>(length));
    return path;
}

}  // namespace

bool LiesInsideFolder(int file, int folder, const std::string& folderPath)
{
    std::string inside;
    if (folder == AT_FDCWD) {
        char* resolved = realpath(folderPath.empty() ? "." : folderPath.c_str(), nullptr);
        if (!resolved)
            return false;
        inside = resolved;
        std::free(resolved);
    } else {
        inside = PathOf(folder);
    }
    const std::string path = PathOf(file);
    if (inside.empty() || path.empty())
        return false;
    // Without the slash, /data/src would also match /data/src2/a; the root already ends in one.
    if (inside.back() != '/')
        inside += '/';
    return path.size() > inside.size() && path.compare(0, inside.size(), inside) == 0;
}
