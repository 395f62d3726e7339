/*
 * Opens the folder and closes it again, just to learn why opendir fails.
 */
#include "cli/DirectoryProbe.h"

#include <dirent.h>

#include "platform/posix/LastError.h"

std::error_code WhyNoListing(const std::string& path)
{
    DIR* directory = opendir(path.c_str());
    if (!directory)
        return LastError();
    closedir(directory);
    return {};
}
