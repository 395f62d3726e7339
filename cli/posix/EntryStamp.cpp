/*
 * Stamps, re-times and removes entries by path, acting on a symbolic link itself and not on what
 * it points to.
 */
#include "cli/EntryStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/LastError.h"

std::error_code StampEntry(const std::string& path, MapRow& row)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return LastError();
    row.volume = st.st_dev;
    row.file = st.st_ino;
    if (!IsFolderKind(row.kind))
        row.size = static_cast<std::uint64_t>(st.st_size);
    // `row.kind` must be set by the caller: a plain folder gets no time, which changes with its
    // contents anyway.
    if (!IsFolderKind(row.kind) || row.kind == MapKind::FolderTime) {
        row.seconds = st.st_mtim.tv_sec;
        row.nanoseconds = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
    }
    return {};
}

bool SetLastWriteTime(const std::string& path, std::int64_t seconds, std::uint32_t nanoseconds)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), static_cast<long>(nanoseconds)}};
    return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

std::error_code RemoveEntry(const std::string& path, bool folder)
{
    // rmdir refuses a folder that still has entries, so nothing inside is lost.
    if ((folder ? rmdir(path.c_str()) : unlink(path.c_str())) != 0)
        return LastError();
    return {};
}
