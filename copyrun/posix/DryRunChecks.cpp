#include "copyrun/posix/DryRunChecks.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "copyrun/FileSystem.h"
#include "copyrun/posix/HeldFolders.h"
#include "copyrun/posix/LinkInsideSource.h"
#include "platform/PathLevels.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/LastError.h"

namespace {

// The directory holding the last level of `path`: "." for a bare name, "/"
// at the root. Trailing slashes belong to the last level.
std::string ParentOf(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t start = LastLevelStart(path, "/");
    if (start == 0)
        return ".";
    return std::string(start == 1 ? "/" : path.substr(0, start - 1));
}

// Why no entry could be made in the existing or coming directory `dir`,
// relative to the directory descriptor `folder`.
std::error_code WhyNoEntryIn(int folder, const char* dir)
{
    struct stat st {};
    if (fstatat(folder, dir, &st, 0) != 0)
        return LastError();
    if (!S_ISDIR(st.st_mode))
        return std::make_error_code(std::errc::not_a_directory);
    if (faccessat(folder, dir, W_OK | X_OK, AT_EACCESS) != 0)
        return LastError();
    return {};
}

// The longest name the file system of `dir` takes, or of the directory it
// would be made in when it does not exist yet.
long NameMax(const std::string& dir)
{
    errno = 0;
    long max = pathconf(dir.c_str(), _PC_NAME_MAX);
    if (max < 0 && errno == ENOENT)
        max = pathconf(ParentOf(dir).c_str(), _PC_NAME_MAX);
    return max < 0 ? NAME_MAX : max;
}

}  // namespace

std::error_code WhyNoDirectory(const std::string& path)
{
    struct stat st {};
    if (fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return std::make_error_code(std::errc::file_exists);
    if (errno != ENOENT)
        return LastError();
    return WhyNoEntryIn(AT_FDCWD, ParentOf(path).c_str());
}

std::error_code WhyNoCopy(FileSystem& files, const std::string& sourcePath, const std::string& targetPath)
{
    if (!files.IsRegularFile(sourcePath))
        return std::make_error_code(std::errc::not_supported);
    const EntryAt source = ResolveEntry(sourcePath);
    if (faccessat(source.folder, source.name.c_str(), R_OK, AT_EACCESS) != 0)
        return LastError();
    // A link is followed only to a file inside the source, as the copy does.
    struct stat st {};
    if (fstatat(source.folder, source.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        const FileDescriptor file(openat(source.folder, source.name.c_str(), O_PATH | O_CLOEXEC));
        if (!file.valid())
            return LastError();
        if (!LiesInsideFolder(file.get(), source.folder, ParentOf(sourcePath)))
            return std::make_error_code(std::errc::operation_not_permitted);
    }

    // A target folder the run holds is reached through its descriptor, as
    // the copy reaches it, whatever the length of its path.
    const EntryAt target = ResolveEntry(targetPath);
    if (target.folder != AT_FDCWD) {
        const long max = fpathconf(target.folder, _PC_NAME_MAX);
        if (static_cast<long>(target.name.size()) > (max < 0 ? NAME_MAX : max))
            return std::make_error_code(std::errc::filename_too_long);
        return WhyNoEntryIn(target.folder, ".");
    }
    const std::string dir = ParentOf(targetPath);
    const std::string_view name = std::string_view(targetPath).substr(LastLevelStart(targetPath, "/"));
    if (targetPath.size() >= PATH_MAX || static_cast<long>(name.size()) > NameMax(dir))
        return std::make_error_code(std::errc::filename_too_long);
    // A target the dry run would create has no permissions to ask about yet.
    if (access(dir.c_str(), F_OK) == 0)
        return WhyNoEntryIn(AT_FDCWD, dir.c_str());
    return {};
}
