#include "copyrun/posix/DirectoryListing.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "copyrun/posix/HeldFolders.h"
#include "platform/posix/LastError.h"
#include "platform/posix/RetryOnInterrupt.h"

namespace {

bool IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

std::unique_ptr<PosixDirectoryListing> PosixDirectoryListing::Open(const std::string& path, std::error_code& error)
{
    // A held folder is listed through its own descriptor, opened anew for
    // reading so that each listing starts at the first entry.
    const int held = HeldFolder(path);
    DIR* dir = nullptr;
    if (held < 0) {
        dir = opendir(path.c_str());
    } else {
        const int fd = RetryOnInterrupt([&] { return openat(held, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
        dir = fd >= 0 ? fdopendir(fd) : nullptr;
        if (fd >= 0 && !dir) {
            const int failed = errno;
            close(fd);
            errno = failed;
        }
    }
    if (!dir) {
        error = LastError();
        return nullptr;
    }
    return std::unique_ptr<PosixDirectoryListing>(new PosixDirectoryListing(dir));
}

PosixDirectoryListing::~PosixDirectoryListing()
{
    closedir(dir_);
}

ListingStep PosixDirectoryListing::Next(ListedEntry& entry)
{
    errno = 0;
    const dirent* d = readdir(dir_);
    if (!d)
        return errno == 0 ? ListingStep::End : ListingStep::ReadError;

    entry.name.assign(d->d_name);
    if (d->d_type == DT_DIR) {
        entry.directory = true;
    } else if (d->d_type == DT_REG) {
        entry.directory = false;
    } else {
        // A link, or a file system that does not say: look at what the name
        // leads to. A dangling link is no directory.
        struct stat st {};
        entry.directory = fstatat(dirfd(dir_), d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    // A link is told by the entry itself; asked only where the file system
    // gives no type.
    struct stat own {};
    entry.link = d->d_type == DT_LNK ||
                 (d->d_type == DT_UNKNOWN && fstatat(dirfd(dir_), d->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 &&
                  S_ISLNK(own.st_mode));
    entry.kind = d->d_type == DT_REG ? ListedKind::RegularFile : ListedKind::Unknown;
    entry.hidden = d->d_name[0] == '.' && !IsDotOrDotDot(d->d_name);
    entry.temporary = false;
    return ListingStep::Entry;
}

std::optional<FileId> PosixDirectoryListing::Identity() const
{
    struct stat st {};
    if (fstat(dirfd(dir_), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

std::optional<FileId> PosixDirectoryListing::EntryIdentity(const std::string& name) const
{
    struct stat st {};
    if (fstatat(dirfd(dir_), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}
