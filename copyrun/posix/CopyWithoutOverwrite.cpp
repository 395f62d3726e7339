#include "copyrun/posix/CopyWithoutOverwrite.h"
#include "copyrun/posix/FileServices.h"
#include "copyrun/posix/NewFileMode.h"
#include "copyrun/posix/UnnamedFileLink.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// What the system said about the call that just failed.
std::error_code LastError() { return {errno, std::generic_category()}; }

// An open file descriptor, closed when the object goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now; the error when closing reported one (data not written).
    std::error_code Close() { return close(std::exchange(fd_, -1)) == 0 ? std::error_code() : LastError(); }

private:
    int fd_;
};

// Why something that is not a regular file is not copied.
std::error_code NotARegularFile(const struct stat& st)
{
    return std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory : std::errc::not_supported);
}

// The source, opened for reading only when it is a regular file. Unless the
// listing said it is one, the type is checked before opening, so that no
// FIFO or device is ever opened; and always on the open file, in case the
// name was replaced meanwhile.
FileDescriptor OpenRegularSource(const std::string& source, ListedKind kind, struct stat& st,
                                 std::error_code& error)
{
    if (kind != ListedKind::RegularFile) {
        if (stat(source.c_str(), &st) != 0) {
            error = LastError();
            return FileDescriptor();
        }
        if (!S_ISREG(st.st_mode)) {
            error = NotARegularFile(st);
            return FileDescriptor();
        }
    }
    FileDescriptor in(open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!in.valid()) {
        error = LastError();
        return in;
    }
    if (fstat(in.get(), &st) != 0) {
        error = LastError();
        return FileDescriptor();
    }
    if (!S_ISREG(st.st_mode)) {
        error = NotARegularFile(st);
        return FileDescriptor();
    }
    return in;
}

std::error_code Abandoned() { return std::make_error_code(std::errc::operation_canceled); }

// Copies from the current position of `in` to its end into `out`, in the
// kernel where it can, else through a buffer. `size` is the length the source
// had when it was opened: once that much is copied, the kernel is not asked
// again only to hear that the end has come (an empty file is asked, since
// some files report no length but have content). Gives up as soon as
// `abandon` is seen.
std::error_code CopyContent(int in, int out, off_t size, const std::atomic<bool>& abandon)
{
    constexpr off_t RangeChunk = off_t{8} << 20;
    off_t left = size > 0 ? size : RangeChunk;
    if (size > RangeChunk)
        posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);  // a larger read-ahead, where it is read from disk
    bool inKernel = true;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        if (abandon.load(std::memory_order_relaxed))
            return Abandoned();
        if (inKernel) {
            const ssize_t n = copy_file_range(in, nullptr, out, nullptr,
                                              static_cast<std::size_t>(std::min(left, RangeChunk)), 0);
            if (n > 0) {
                if (size > 0 && (left -= n) <= 0)
                    return {};
                continue;
            }
            if (n == 0)
                return {};
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
                errno != EBADF && errno != EPERM)
                return LastError();
            // Not between these two files: both positions stand where the
            // kernel left them, so the buffer goes on from there.
            inKernel = false;
        }
        const ssize_t n = read(in, buffer.data(), buffer.size());
        if (n == 0)
            return {};
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(n)))
            return LastError();
    }
}

// The permission bits a copy carries over: set-id and sticky bits dropped.
mode_t PermissionBits(const struct stat& source) { return source.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO); }

// Carries the permission bits (unless the file was created with exactly
// them) and the last-write time over. A file system that keeps neither (a
// FAT stick) still gets the copy.
void CarryOverAttributes(int out, const struct stat& source, bool modeSet = false)
{
    if (!modeSet)
        fchmod(out, PermissionBits(source));
    const timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
    futimens(out, times);
}

// The identity of the open file.
std::error_code LookUpIdentity(int out, FileId& id)
{
    struct stat st {};
    if (fstat(out, &st) != 0)
        return LastError();
    id = FileId{st.st_dev, st.st_ino};
    return {};
}

// The directory part of `target`, its last "/" included; "." for a bare name.
std::string DirectoryOf(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    return slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
}

bool ProcSelfFdMounted()
{
    static const bool mounted = access("/proc/self/fd", X_OK) == 0;
    return mounted;
}

bool UnnamedFileUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Fills the new, empty file `out` from `in` and gives it the source's
// attributes; `id` receives its identity. Closes `out`.
std::error_code FillNewFile(int in, FileDescriptor& out, const struct stat& source,
                            const std::atomic<bool>& abandon, FileId& id)
{
    std::error_code error = CopyContent(in, out.get(), source.st_size, abandon);
    if (!error) {
        CarryOverAttributes(out.get(), source);
        error = LookUpIdentity(out.get(), id);
    }
    const std::error_code closing = out.Close();
    return error ? error : closing;
}

// A hidden name beside `target` for a file while it is written; mkostemp
// replaces the X's.
std::string PartialNameBeside(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    return target.substr(0, slash == std::string::npos ? 0 : slash + 1) + ".kalvorin-XXXXXX";
}

bool NamingUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

enum class Naming { Named, Refused, Unsupported };

// Gives the finished file `partial` the name `target`, never replacing an
// entry: by a rename that refuses to replace, or, where the file system has
// none (network file systems), by a second link, after which `partial` goes.
// `error` receives why it was refused.
Naming NameWithoutReplacing(const std::string& partial, const std::string& target, std::error_code& error)
{
    if (renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return Naming::Named;
    if (!NamingUnsupported(errno)) {
        error = LastError();
        return Naming::Refused;
    }
    if (link(partial.c_str(), target.c_str()) == 0) {
        unlink(partial.c_str());
        return Naming::Named;
    }
    error = LastError();
    return NamingUnsupported(errno) ? Naming::Unsupported : Naming::Refused;
}

// The last way, for file systems that can give a finished file its name in
// no way that refuses to replace: the file is created exclusively under
// `target` and removed again on any failure. Only here can a process that is
// killed on the way leave part of a file under the name.
std::error_code CopyUnderTheName(const std::string& source, const std::string& target,
                                 const std::atomic<bool>& abandon, std::optional<FileId>& created,
                                 ListedKind sourceKind)
{
    struct stat st {};
    std::error_code error;
    FileDescriptor in = OpenRegularSource(source, sourceKind, st, error);
    if (!in.valid())
        return error;
    FileDescriptor out(open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
    if (!out.valid())
        return LastError();
    FileId id;
    if ((error = FillNewFile(in.get(), out, st, abandon, id))) {
        unlink(target.c_str());
        return error;
    }
    created = id;
    return {};
}

}  // namespace

std::error_code CopyByExclusiveCreate(const std::string& source, const std::string& target,
                                      const std::atomic<bool>& abandon, std::optional<FileId>& created,
                                      ListedKind sourceKind)
{
    struct stat st {};
    std::error_code error;
    FileDescriptor in = OpenRegularSource(source, sourceKind, st, error);
    if (!in.valid())
        return error;
    std::string partial = PartialNameBeside(target);
    FileDescriptor out(mkostemp(partial.data(), O_CLOEXEC));
    if (!out.valid())
        return LastError();
    FileId id;
    Naming naming = Naming::Refused;
    error = FillNewFile(in.get(), out, st, abandon, id);
    if (!error && abandon.load(std::memory_order_relaxed))
        error = Abandoned();
    if (!error)
        naming = NameWithoutReplacing(partial, target, error);
    if (naming != Naming::Named)
        unlink(partial.c_str());
    if (naming == Naming::Unsupported)
        return CopyUnderTheName(source, target, abandon, created, sourceKind);
    if (naming == Naming::Refused)
        return error;
    created = id;
    return {};
}

std::error_code CopyWithoutOverwrite(const std::string& source, const std::string& target,
                                     const std::atomic<bool>& abandon, std::optional<FileId>& created,
                                     ListedKind sourceKind)
{
    if (!ProcSelfFdMounted())
        return CopyByExclusiveCreate(source, target, abandon, created, sourceKind);

    struct stat st {};
    std::error_code error;
    FileDescriptor in = OpenRegularSource(source, sourceKind, st, error);
    if (!in.valid())
        return error;
    // Unnamed, the file is out of everyone's reach: it may have its final
    // permission bits from the start, which most often saves setting them.
    const std::string directory = DirectoryOf(target);
    const mode_t mode = PermissionBits(st);
    FileDescriptor out(open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (!out.valid()) {
        if (UnnamedFileUnsupported(errno))
            return CopyByExclusiveCreate(source, target, abandon, created, sourceKind);
        return LastError();
    }
    if ((error = CopyContent(in.get(), out.get(), st.st_size, abandon)))
        return error;
    CarryOverAttributes(out.get(), st, CreationGivesMode(directory, mode));
    FileId id;
    if ((error = LookUpIdentity(out.get(), id)))
        return error;
    if (abandon.load(std::memory_order_relaxed))
        return Abandoned();
    if (!LinkUnnamedFile(out.get(), target))
        return LastError();
    created = id;
    return {};
}
