// A FUSE file system for the tests: a folder passed through as it is, but
// every write stalls for a number of seconds before it is made, as a network
// share or a failing disk may stall. A stalled write that the kernel asks to
// interrupt fails at once with EINTR, as a well-made file system answers.
// When the first write stalls, it creates the marker file given, so that a
// test knows the copy is caught.
//
//   stalling-file-system FOLDER MOUNT-POINT SECONDS MARKER
//
// Runs in the foreground until the mount point is unmounted.

#define FUSE_USE_VERSION 35

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

std::string folder;
int stallTenths = 0;
std::string marker;
std::atomic<bool> markerMade{false};

std::string Real(const char* path)
{
    return folder + path;
}

int Result(int r)
{
    return r < 0 ? -errno : r;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* fi)
{
    return Result(fi ? fstat(static_cast<int>(fi->fh), st) : lstat(Real(path).c_str(), st));
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    DIR* const dir = opendir(Real(path).c_str());
    if (!dir)
        return -errno;
    for (const dirent* e; (e = readdir(dir)) != nullptr;)
        fill(buffer, e->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    closedir(dir);
    return 0;
}

int Open(const char* path, fuse_file_info* fi)
{
    const int fd = open(Real(path).c_str(), fi->flags & ~O_NOFOLLOW);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<uint64_t>(fd);
    return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* fi)
{
    const int fd = open(Real(path).c_str(), fi->flags, mode);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<uint64_t>(fd);
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* fi)
{
    return Result(static_cast<int>(pread(static_cast<int>(fi->fh), buffer, size, offset)));
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* fi)
{
    if (!markerMade.exchange(true))
        close(open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    // The kernel's interruption is seen within a tenth of a second.
    for (int tenth = 0; tenth < stallTenths; ++tenth) {
        if (fuse_interrupted())
            return -EINTR;
        usleep(100'000);
    }
    return Result(static_cast<int>(pwrite(static_cast<int>(fi->fh), buffer, size, offset)));
}

int Release(const char*, fuse_file_info* fi)
{
    close(static_cast<int>(fi->fh));
    return 0;
}

int Unlink(const char* path)
{
    return Result(unlink(Real(path).c_str()));
}

int Rename(const char* from, const char* to, unsigned int flags)
{
    return Result(renameat2(AT_FDCWD, Real(from).c_str(), AT_FDCWD, Real(to).c_str(), flags));
}

int Link(const char* from, const char* to)
{
    return Result(link(Real(from).c_str(), Real(to).c_str()));
}

int Chmod(const char* path, mode_t mode, fuse_file_info* fi)
{
    return Result(fi ? fchmod(static_cast<int>(fi->fh), mode) : chmod(Real(path).c_str(), mode));
}

int Chown(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi)
{
    return Result(fi ? fchown(static_cast<int>(fi->fh), uid, gid) : lchown(Real(path).c_str(), uid, gid));
}

int Truncate(const char* path, off_t size, fuse_file_info* fi)
{
    return Result(fi ? ftruncate(static_cast<int>(fi->fh), size) : truncate(Real(path).c_str(), size));
}

int Utimens(const char* path, const timespec times[2], fuse_file_info* fi)
{
    return Result(fi ? futimens(static_cast<int>(fi->fh), times)
                     : utimensat(AT_FDCWD, Real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int Mkdir(const char* path, mode_t mode)
{
    return Result(mkdir(Real(path).c_str(), mode));
}

int Rmdir(const char* path)
{
    return Result(rmdir(Real(path).c_str()));
}

int StatFs(const char* path, struct statvfs* st)
{
    return Result(statvfs(Real(path).c_str(), st));
}

// A file removed while open goes at once, as on a local disk, instead of
// under a hidden name until the kernel's release of it, which comes after
// the program that held it has ended: a test that looks at the folder as
// soon as the copy ends sees only what the copy left.
void* Init(fuse_conn_info*, fuse_config* config)
{
    config->hard_remove = 1;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s FOLDER MOUNT-POINT SECONDS MARKER\n", argv[0]);
        return 64;
    }
    folder = argv[1];
    stallTenths = std::atoi(argv[3]) * 10;
    marker = argv[4];
    fuse_operations ops{};
    ops.init = Init;
    ops.getattr = GetAttr;
    ops.readdir = ReadDir;
    ops.open = Open;
    ops.create = Create;
    ops.read = Read;
    ops.write = Write;
    ops.release = Release;
    ops.unlink = Unlink;
    ops.rename = Rename;
    ops.link = Link;
    ops.chmod = Chmod;
    ops.chown = Chown;
    ops.truncate = Truncate;
    ops.utimens = Utimens;
    ops.mkdir = Mkdir;
    ops.rmdir = Rmdir;
    ops.statfs = StatFs;
    // In the foreground, so that the test that started it ends it.
    char* fuseArgs[] = {
        argv[0], const_cast<char*>("-f"), const_cast<char*>("-o"), const_cast<char*>("default_permissions"), argv[2],
        nullptr};
    return fuse_main(5, fuseArgs, &ops, nullptr);
}
