#include "copyrun/posix/PosixFileSystem.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/magic.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "copyrun/ParseJobs.h"
#include "copyrun/posix/CallsAnsweredElsewhere.h"
#include "copyrun/posix/CopyCalls.h"
#include "copyrun/posix/CopyWithoutOverwrite.h"
#include "copyrun/posix/DirectoryListing.h"
#include "copyrun/posix/DryRunChecks.h"
#include "copyrun/posix/HeldFolders.h"
#include "copyrun/posix/HiddenFile.h"
#include "platform/PathLevels.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/LastError.h"

bool PosixFileSystem::IsDirectory(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileSystem::IsRegularFile(const std::string& path)
{
    const EntryAt entry = ResolveEntry(path);
    struct stat st {};
    return fstatat(entry.folder, entry.name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
}

std::unique_ptr<HeldFolders> PosixFileSystem::HoldFolders(const std::string& srcPath, const std::string& dstPath)
{
    return HoldPosixFolders(srcPath, dstPath);
}

std::unique_ptr<HeldFolders> PosixFileSystem::HoldSubfolder(const std::string& path, bool read, std::error_code& error)
{
    return HoldPosixSubfolder(path, read, error);
}

std::size_t PosixFileSystem::LongestFolderPath() const
{
    return PATH_MAX - NAME_MAX - 1;
}

namespace {

// The type (statfs's f_type) of the file system of the folder `path`, asked
// through the held folder, or else the folder opened; none when unknown.
std::optional<unsigned long> FileSystemTypeOf(const std::string& path)
{
    const int held = HeldFolder(path);
    const FileDescriptor opened(held >= 0 ? -1 : open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct statfs fs {};
    if (fstatfs(held >= 0 ? held : opened.get(), &fs) != 0)
        return std::nullopt;
    return static_cast<unsigned long>(fs.f_type);
}

// Whether the folder `path` lies on a file system that may show another
// folder's entries: an overlay, FUSE, or a network share (one of this
// machine's folders may be served back); so may one of unknown type. Two
// folders of other file systems and of different identities never show
// each other's.
bool MayShowAnotherFolder(const std::string& path)
{
    const std::optional<unsigned long> type = FileSystemTypeOf(path);
    return !type || *type == OVERLAYFS_SUPER_MAGIC || CallsAnsweredElsewhere(*type);
}

}  // namespace

bool PosixFileSystem::TargetShowsInSource(const std::string& srcPath, const std::string& dstPath)
{
    // The probe is made only where it can tell something: a kill while it
    // stands leaves it behind.
    if (!MayShowAnotherFolder(srcPath) && !MayShowAnotherFolder(dstPath))
        return false;
    const EntryAt probe = ResolveEntry(dstPath + ".kalvorin-XXXXXX");
    std::string name = probe.name;
    const FileDescriptor made(CreateHiddenFile(probe.folder, name));
    if (!made.valid())
        return false;
    const std::string seen = srcPath + name.substr(LastLevelStart(name, "/"));
    const EntryAt inSource = ResolveEntry(seen);
    struct stat st {};
    const bool shows = fstatat(inSource.folder, inSource.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    unlinkat(probe.folder, name.c_str(), 0);
    return shows;
}

std::error_code PosixFileSystem::MakeDirectory(const std::string& path)
{
    const EntryAt entry = ResolveEntry(path);
    if (mkdirat(entry.folder, entry.name.c_str(), 0777) != 0)
        return LastError();
    return {};
}

bool PosixFileSystem::NameTaken(const std::string& path)
{
    const EntryAt entry = ResolveEntry(path);
    struct stat st {};
    return fstatat(entry.folder, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<FileId> PosixFileSystem::IdentityOf(const std::string& path)
{
    struct stat st {};
    const int held = HeldFolder(path);
    if ((held >= 0 ? fstat(held, &st) : stat(path.c_str(), &st)) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

std::unique_ptr<DirectoryListing> PosixFileSystem::List(const std::string& path, std::error_code& error)
{
    return PosixDirectoryListing::Open(path, error);
}

std::error_code PosixFileSystem::CopyToNewName(const std::string& sourcePath, ListedKind sourceKind,
                                               const std::string& targetPath, const std::atomic<bool>& abandon,
                                               std::optional<FileId>* created)
{
    return CopyWithoutOverwrite(sourcePath, targetPath, abandon, created, sourceKind);
}

std::unique_ptr<PendingCopy> PosixFileSystem::BeginCopy(const std::string& sourcePath, ListedKind sourceKind,
                                                        const std::string& dstPath, const std::atomic<bool>& abandon)
{
    return BeginCopyWithoutOverwrite(sourcePath, sourceKind, dstPath, abandon);
}

// Locally, files written at once took longer than one at a time: only a
// file system that answers from elsewhere gets them.
std::size_t PosixFileSystem::FilesInFlightSuiting(const std::string& dstPath)
{
    const std::optional<unsigned long> type = FileSystemTypeOf(dstPath);
    return type && CallsAnsweredElsewhere(*type) ? JobsOnAShare : 1;
}

std::error_code PosixFileSystem::RenameWithoutReplace(const std::string& fromPath, const std::string& toPath)
{
    const EntryAt from = ResolveEntry(fromPath);
    const EntryAt to = ResolveEntry(toPath);
    const CopyCalls& calls = SystemCopyCalls();
    if (calls.renameWithoutReplace(from.folder, from.name.c_str(), to.folder, to.name.c_str()) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return LastError();
    struct stat st {};
    if (fstatat(from.folder, from.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
        return std::make_error_code(std::errc::not_supported);
    // The link fails on a taken name, so nothing is replaced either.
    if (calls.link(from.folder, from.name.c_str(), to.folder, to.name.c_str()) != 0)
        return LastError();
    if (unlinkat(from.folder, from.name.c_str(), 0) != 0) {
        const std::error_code failed = LastError();
        unlinkat(to.folder, to.name.c_str(), 0);
        return failed;
    }
    return {};
}

std::error_code PosixFileSystem::WhyNoDirectory(const std::string& path)
{
    return ::WhyNoDirectory(path);
}

std::error_code PosixFileSystem::WhyNoCopy(const std::string& sourcePath, const std::string& targetPath)
{
    return ::WhyNoCopy(*this, sourcePath, targetPath);
}

FileSystem& SystemFileSystem()
{
    // Never destroyed: a pass thread still running as the program ends
    // must not meet a destroyed file system.
    static PosixFileSystem* const files = new PosixFileSystem;
    return *files;
}
