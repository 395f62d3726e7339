#include "copyrun/posix/FileContent.h"

#include "platform/posix/FileDescriptor.h"
#include "platform/posix/LastError.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <string>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The piece the kernel is asked to copy at once: small enough that an
// abandoned copy stops soon, big enough to cost nothing measurable.
constexpr off_t RangeChunk = off_t{8} << 20;

// Errors by which the kernel says it cannot copy between these two files
// (another file system, an old kernel, a special file system); the buffer
// goes on from where it stopped.
bool KernelCopyUnavailable(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF ||
           error == EPERM;
}

// Why a copy is refused when its source ended before the length it had when
// it was opened: what was read is no file the source ever was.
class SourceChangedCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "source"; }
    std::string message(int) const override { return "file changed while being copied"; }
};

std::error_code SourceChanged()
{
    static const SourceChangedCategory category;
    return {1, category};
}

// True for the file systems whose files report no length, or not the one
// they read to (procfs, sysfs and their kind): their content is made as it
// is read. Told by the file system's type, never by a length, which an
// ordinary file may have or lose at any time.
bool MadeAsRead(int fd)
{
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

class ContentCopy {
public:
    ContentCopy(int in, int out, const std::atomic<bool>& abandon, const CopyCalls& calls)
        : in_(in)
        , out_(out)
        , abandon_(abandon)
        , calls_(calls)
    {
    }

    // Copies `length` bytes from the current position of the source to the
    // current position of the copy. Stops where the source ends sooner;
    // `copied` tells how far.
    std::error_code Stretch(off_t length, off_t& copied)
    {
        copied = 0;
        for (;;) {
            const off_t left = length - copied;
            if (left <= 0)
                return {};
            if (abandon_.load(std::memory_order_relaxed))
                return std::make_error_code(std::errc::operation_canceled);
            ssize_t n = 0;
            if (inKernel_) {
                const auto piece = static_cast<std::size_t>(std::min(left, RangeChunk));
                n = Call([&] { return calls_.copyRange(in_, out_, piece); });
                if (n < 0 && KernelCopyUnavailable(errno)) {
                    // Both positions stand where the kernel left them.
                    inKernel_ = false;
                    continue;
                }
            } else {
                const auto piece = static_cast<std::size_t>(std::min<off_t>(left, buffer_.size()));
                n = Call([&] { return read(in_, buffer_.data(), piece); });
                if (n > 0 && !WriteBuffer(static_cast<std::size_t>(n)))
                    return Failed();
            }
            if (n < 0)
                return Failed();
            if (n == 0)
                return {};
            copied += n;
        }
    }

    // Copies the data of the first `size` bytes and leaves the holes
    // between them unwritten; the copy then takes the length the source had.
    // A source cut short meanwhile fails the copy.
    std::error_code Sparse(off_t size)
    {
        for (off_t offset = 0; offset < size;) {
            const off_t data = lseek(in_, offset, SEEK_DATA);
            if (data < 0 && errno == ENXIO)
                break;  // nothing but a hole up to the end
            if (data < 0)
                return LastError();
            if (data >= size)
                break;
            const off_t hole = lseek(in_, data, SEEK_HOLE);
            if (hole < 0 || lseek(in_, data, SEEK_SET) < 0 || lseek(out_, data, SEEK_SET) < 0)
                return LastError();
            const off_t length = std::min(hole, size) - data;
            off_t copied = 0;
            if (const std::error_code error = Stretch(length, copied))
                return error;
            if (copied < length)
                return SourceChanged();
            offset = data + length;
        }
        // The search for data ends at the source's end, wherever that is now.
        struct stat now {};
        if (fstat(in_, &now) != 0)
            return LastError();
        if (now.st_size < size)
            return SourceChanged();
        return ftruncate(out_, size) == 0 ? std::error_code() : LastError();
    }

private:
    // Makes `call` again after an interruption, unless the copy was
    // abandoned: the exit breaks off a call that blocks (a write to a
    // stalled target) with a signal.
    template <class SystemCall>
    ssize_t Call(SystemCall call)
    {
        for (;;) {
            const ssize_t n = call();
            if (n != -1 || errno != EINTR || abandon_.load(std::memory_order_relaxed))
                return n;
        }
    }

    // Writes the first `size` bytes of the buffer; false with errno set.
    bool WriteBuffer(std::size_t size)
    {
        for (const char* data = buffer_.data(); size > 0;) {
            const ssize_t n = Call([&] { return write(out_, data, size); });
            if (n < 0)
                return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    // The reason for a failed call: the abandonment when it broke the call off.
    std::error_code Failed() const
    {
        if (errno == EINTR && abandon_.load(std::memory_order_relaxed))
            return std::make_error_code(std::errc::operation_canceled);
        return LastError();
    }

    int in_;
    int out_;
    const std::atomic<bool>& abandon_;
    const CopyCalls& calls_;
    bool inKernel_ = true;
    std::array<char, 64 * 1024> buffer_;
};

// A file that reports no length (those of /proc and /sys, whose content is
// made as it is read) is read to its end only up to this, and never past
// half the room left on the target: /proc/self/pagemap would fill any disk.
// The largest such files (/proc/kallsyms) hold a few megabytes.
constexpr off_t UnknownLengthCap = off_t{64} << 20;
// Most files that report no length are empty: one piece of this size tells,
// without asking the target for its room.
constexpr off_t UnknownLengthProbe = off_t{64} << 10;

std::error_code CopyOfUnknownLength(ContentCopy& copy, int out)
{
    off_t copied = 0;
    if (const std::error_code error = copy.Stretch(UnknownLengthProbe, copied))
        return error;
    if (copied < UnknownLengthProbe)
        return {};
    off_t limit = UnknownLengthCap;
    struct statvfs room {};
    if (fstatvfs(out, &room) == 0)
        limit = std::min(limit, static_cast<off_t>(room.f_bavail * room.f_frsize / 2));
    // Read in whole probes, one past the limit to see whether the file goes
    // on: some of these files take only reads of whole records.
    limit -= limit % UnknownLengthProbe;
    off_t more = 0;
    if (const std::error_code error = copy.Stretch(std::max<off_t>(limit - copied, 0) + UnknownLengthProbe, more))
        return error;
    if (copied + more > limit)
        return std::make_error_code(std::errc::file_too_large);
    return {};
}

// Fewer blocks than the length needs: the file has holes (or its data is
// kept inline, which the sparse way copies just as well).
bool MayHaveHoles(const struct stat& source)
{
    return static_cast<off_t>(source.st_blocks) * 512 < source.st_size;
}

}  // namespace

std::error_code CopyFileContent(int in, int out, const struct stat& source, const std::atomic<bool>& abandon,
                                const CopyCalls& calls)
{
    ContentCopy copy(in, out, abandon, calls);
    off_t copied = 0;
    if (source.st_size == 0)
        return MadeAsRead(in) ? CopyOfUnknownLength(copy, out) : std::error_code();
    if (source.st_size > RangeChunk)
        posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);  // a larger read-ahead, where it is read from disk
    if (MayHaveHoles(source))
        return copy.Sparse(source.st_size);
    if (const std::error_code error = copy.Stretch(source.st_size, copied))
        return error;
    // A file of sysfs and its kind may read to less than its length.
    if (copied < source.st_size && !MadeAsRead(in))
        return SourceChanged();
    return {};
}
