#include "copyrun/posix/CopyWithoutOverwrite.h"

#include "copyrun/posix/AccessAcl.h"
#include "copyrun/posix/FileContent.h"
#include "copyrun/posix/HeldFolders.h"
#include "copyrun/posix/HiddenFile.h"
#include "copyrun/posix/LinkInsideSource.h"
#include "copyrun/posix/NewFileMode.h"
#include "copyrun/posix/StagingFolders.h"
#include "copyrun/posix/UnnamedFileLink.h"
#include "platform/PathLevels.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/LastError.h"
#include "platform/posix/RetryOnInterrupt.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why something that is not a regular file is not copied.
std::error_code NotARegularFile(const struct stat& st)
{
    return std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory : std::errc::not_supported);
}

// The directory part of `target`, its last "/" included; "." for a bare name.
std::string DirectoryOf(const std::string& target)
{
    const std::size_t start = LastLevelStart(target, "/");
    return start == 0 ? std::string(".") : target.substr(0, start);
}

// A regular file under another program's write lease refuses a
// non-blocking open until the lease is given back (the open tells its
// holder). It is opened again, waiting for that, through a descriptor that
// names the very file found (O_PATH opens nothing and never waits) once it
// shows a regular file: so a FIFO put in its place is never waited on.
FileDescriptor OpenPastALease(const EntryAt& source, int follow, std::error_code& error)
{
    const FileDescriptor path(openat(source.folder, source.name.c_str(), O_PATH | O_CLOEXEC | follow));
    struct stat st {};
    if (!path.valid() || fstat(path.get(), &st) != 0) {
        error = LastError();
        return FileDescriptor();
    }
    if (!S_ISREG(st.st_mode)) {
        error = NotARegularFile(st);
        return FileDescriptor();
    }
    const std::string same = "/proc/self/fd/" + std::to_string(path.get());
    FileDescriptor in(RetryOnInterrupt([&] { return open(same.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); }));
    if (!in.valid())
        error = LastError();
    return in;
}

// The source, opened for reading only when it is a regular file. Unless the
// listing said it is one, the type is checked before opening, so that no
// FIFO or device is ever opened; and always on the open file, in case the
// name was replaced meanwhile. A symbolic link is followed only to a file
// in the source folder or below it; what is not a link at the check is
// opened without following one, so that a link put in its place meanwhile
// is not followed either.
FileDescriptor OpenRegularSource(const EntryAt& source, const std::string& sourcePath, ListedKind kind, struct stat& st,
                                 std::error_code& error)
{
    bool link = false;
    if (kind != ListedKind::RegularFile) {
        if (fstatat(source.folder, source.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            error = LastError();
            return FileDescriptor();
        }
        link = S_ISLNK(st.st_mode);
        if (link && fstatat(source.folder, source.name.c_str(), &st, 0) != 0) {
            error = LastError();
            return FileDescriptor();
        }
        if (!S_ISREG(st.st_mode)) {
            error = NotARegularFile(st);
            return FileDescriptor();
        }
    }
    const int follow = link ? 0 : O_NOFOLLOW;
    FileDescriptor in(RetryOnInterrupt([&] {
        return openat(source.folder, source.name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | follow);
    }));
    if (!in.valid() && errno == EWOULDBLOCK && !(in = OpenPastALease(source, follow, error)).valid())
        return FileDescriptor();
    if (!in.valid() || fstat(in.get(), &st) != 0) {
        error = LastError();
        return FileDescriptor();
    }
    if (!S_ISREG(st.st_mode)) {
        error = NotARegularFile(st);
        return FileDescriptor();
    }
    if (link && !LiesInsideFolder(in.get(), source.folder, DirectoryOf(sourcePath))) {
        error = std::make_error_code(std::errc::operation_not_permitted);
        return FileDescriptor();
    }
    return in;
}

// The permission bits a copy carries over: set-id and sticky bits dropped.
mode_t PermissionBits(const struct stat& source)
{
    return source.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
}

// The part of `name` (relative to a directory descriptor) before its last
// level: empty, or a folder's path ending in "/".
std::string FolderPartOf(const std::string& name)
{
    return name.substr(0, LastLevelStart(name, "/"));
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

bool NamingUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// True when `path` in `dir` is the regular file `id` (and, when asked,
// still empty).
bool IsEntry(int dir, const std::string& path, const FileId& id, bool empty)
{
    struct stat st {};
    return RetryOnInterrupt([&] { return fstatat(dir, path.c_str(), &st, AT_SYMLINK_NOFOLLOW); }) == 0 &&
           S_ISREG(st.st_mode) && FileId{st.st_dev, st.st_ino} == id && (!empty || st.st_size == 0);
}

// True when `path` is a regular file of the length and last-write time (to
// the second, as every file system keeps it) of `source`: the copy just
// named so, as far as can be told without its identity, which is looked up
// only when the caller asks for it.
bool ShowsCopyOf(int dir, const std::string& path, const struct stat& source)
{
    struct stat st {};
    return fstatat(dir, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_size == source.st_size && st.st_mtim.tv_sec == source.st_mtim.tv_sec;
}

// What the run knows of the folder `directory`: the facts of the folder it
// holds, or, for a copy outside a run's held folders, those of this copy
// alone, in `lone`. Before the first copy the way is the first one tried.
TargetFolderFacts& FactsFor(const std::string& directory, TargetFolderFacts& lone)
{
    TargetFolderFacts* const held = HeldFolderFacts(directory);
    TargetFolderFacts& facts = held ? *held : lone;
    if (!facts.way)
        // Without /proc an unnamed file cannot be linked on older kernels.
        facts.way = ProcSelfFdMounted() ? Publishing::LinkUnnamed : Publishing::RenameWithoutReplace;
    if (!facts.defaultAcl)
        facts.defaultAcl = HasDefaultAcl(directory);
    if (!facts.creationGroup)
        facts.creationGroup = CreationGroup(directory, HeldFolder(directory));
    return facts;
}

// One copy under way: the new file and the names it holds in the target
// directory until it is published. Whatever is not published when the
// object goes is removed: the hidden file, and the reservation while it is
// still the empty file made for it.
class NewFile {
public:
    // `target`: the directory it is made in and the name it takes there,
    // when known already; else the folder alone, ending in "/" (when it is
    // reached by its path) or empty (when `target.folder` is the folder),
    // and the name comes with Publish. `identify`: the new file's identity
    // is wanted (see id()).
    NewFile(const EntryAt& target, bool named, const CopyCalls& calls, bool identify)
        : dir_(target.folder)
        , folder_(named ? FolderPartOf(target.name) : target.name)
        , target_(named ? target.name : std::string())
        , calls_(calls)
        , hiddenDir_(target.folder)
        , identify_(identify)
    {
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile()
    {
        if (published_)
            return;
        // Closed first: a FUSE file system keeps a removed open file under
        // a name of its own. An abandoned copy's calls may be broken off
        // (EINTR) until its pass ends: these are made again.
        fd_ = FileDescriptor();
        reservationFd_ = FileDescriptor();
        if (!hidden_.empty())
            RetryOnInterrupt([&] { return unlinkat(hiddenDir_, hidden_.c_str(), 0); });
        if (reservation_ && IsEntry(dir_, target_, *reservation_, true))
            RetryOnInterrupt([&] { return unlinkat(dir_, target_.c_str(), 0); });
    }

    // A hidden file, should there be one, is to be written in `folder`, if
    // it can be made; else beside its name. Before Create.
    void Stage(StagingFolders::Folder* folder) { stage_ = folder; }

    // As Stage, in the shared folder of `folders`.
    void StageShared(StagingFolders* folders) { shared_ = folders; }

    // Creates the empty file in the first way `way` allows, `way` moved on
    // past a way the folder lacks; `facts` tell the rest of the folder.
    // `mode` are its final permission bits, which it is made with where no
    // one gains by it; `sourceGroup` is the source's group, and `aclToCome`
    // says that the source's access ACL is to be given to the copy.
    std::error_code Create(Publishing& way, const TargetFolderFacts& facts, mode_t mode, gid_t sourceGroup,
                           bool aclToCome)
    {
        inheritsAcl_ = *facts.defaultAcl;
        creationGroup_ = *facts.creationGroup;
        if (way == Publishing::LinkUnnamed) {
            const std::string directory = folder_.empty() ? std::string(".") : folder_;
            fd_ = FileDescriptor(RetryOnInterrupt([&] { return calls_.openUnnamed(dir_, directory.c_str(), mode); }));
            if (fd_.valid()) {
                // Unnamed, the file is out of everyone's reach: it may have
                // its final permission bits from the start, which most often
                // saves setting them.
                modeGiven_ = !inheritsAcl_ && CreationMaskKeeps(mode);
                return {};
            }
            if (!UnnamedFileUnsupported(errno))
                return LastError();
            way = Publishing::RenameWithoutReplace;
        }
        // A name known already is reserved before the content is written;
        // otherwise as it is given.
        if (way == Publishing::RenameOntoReservation && !target_.empty())
            if (const std::error_code error = Reserve())
                return error;
        // A hidden file can be reached while it is written: it has its final
        // bits from the start only where they give no one a right the copy
        // will not give, as they are its group's already and no ACL is to
        // come; and only where the folder gives them as asked, which a
        // server's own creation mask may not. The bits are looked up on the
        // open file, which costs no round trip even on a share: the reply to
        // the creation brought them.
        const bool finalBits = !inheritsAcl_ && !aclToCome && sourceGroup == creationGroup_;
        const int staged = stage_ ? stage_->Open() : shared_ ? shared_->OpenShared() : -1;
        staged_ = staged >= 0;
        hiddenDir_ = staged_ ? staged : dir_;
        hidden_ = (staged_ ? std::string() : folder_) + ".kalvorin-XXXXXX";
        fd_ = FileDescriptor(CreateHiddenFile(hiddenDir_, hidden_, finalBits ? mode : 0600));
        if (!fd_.valid()) {
            const std::error_code error = LastError();
            hidden_.clear();  // the template may hold a name tried, someone else's
            return error;
        }
        struct stat st {};
        modeGiven_ = finalBits && fstat(fd_.get(), &st) == 0 && (st.st_mode & 07777) == mode;
        return {};
    }

    // Copies the content and gives the file the source's attributes: its
    // group, the permission bits `mode`, the access ACL when there is one,
    // the times. A file system that keeps none of them (a FAT stick) still
    // gets the copy. A source without an ACL leaves the copy none either:
    // what the copy took from its directory's default ACL goes, so that no
    // entry there narrows or widens what the bits give. Where the run may
    // not give the copy its source's group (it is neither root nor a member
    // of it), the group the copy was made with (the process's, or a setgid
    // directory's) gets no right at all, and so no ACL is given either.
    std::error_code Fill(int in, const struct stat& source, mode_t mode, const std::optional<AccessAcl>& acl,
                         const std::atomic<bool>& abandon)
    {
        if (const std::error_code error = CopyFileContent(in, fd_.get(), source, abandon, calls_))
            return error;
        const bool groupKept = source.st_gid == creationGroup_ || fchown(fd_.get(), -1, source.st_gid) == 0;
        if (inheritsAcl_ && (!acl || !groupKept))
            AccessAcl::RemoveFrom(fd_.get());
        if (!groupKept)
            fchmod(fd_.get(), mode & ~S_IRWXG);
        else if (!modeGiven_)
            fchmod(fd_.get(), mode);
        if (acl && groupKept)
            acl->ApplyTo(fd_.get());
        // Both times: some file systems (exFAT through FUSE) drop the
        // last-write time when the access time is left out.
        const timespec times[2] = {source.st_atim, source.st_mtim};
        futimens(fd_.get(), times);
        source_ = &source;
        if (!identify_)
            return {};
        struct stat st {};
        if (fstat(fd_.get(), &st) != 0)
            return LastError();
        id_ = FileId{st.st_dev, st.st_ino};
        return {};
    }

    // Gives the complete file the name `target` (relative to the directory
    // descriptor), never replacing an entry, in the first way `way` allows.
    // A later way is kept for the next copies only once it gave this one its
    // name: a call refused for the name itself (a name the file system does
    // not take, EINVAL on ntfs-3g with windows_names) fails this file and
    // says nothing about the calls. After "file exists" it may be called
    // again with another name.
    std::error_code Publish(const std::string& target, Publishing& way, const std::atomic<bool>& abandon)
    {
        if (target != target_) {
            // A reservation of an earlier name is someone else's by now.
            target_ = target;
            reservationFd_ = FileDescriptor();
            reservation_.reset();
        }
        if (abandon.load(std::memory_order_relaxed))
            return std::make_error_code(std::errc::operation_canceled);
        if (way == Publishing::LinkUnnamed)
            return LinkUnnamed();
        if (fd_.valid())
            if (const std::error_code error = fd_.Close())
                return error;
        Publishing tried = way;
        if (tried == Publishing::RenameWithoutReplace) {
            if (calls_.renameWithoutReplace(hiddenDir_, hidden_.c_str(), dir_, target_.c_str()) == 0)
                return Published();
            if (!NamingUnsupported(errno))
                return LastError();
            tried = Publishing::LinkHidden;
        }
        if (tried == Publishing::LinkHidden) {
            if (calls_.link(hiddenDir_, hidden_.c_str(), dir_, target_.c_str()) == 0) {
                // A staged name is removed off the naming thread, by the
                // folder's next copy or the shared folder's own thread; it
                // is only a second link.
                if (staged_ && stage_)
                    stage_->LeaveBehind(hidden_);
                else if (staged_)
                    shared_->RemoveShared(hidden_);
                else
                    unlinkat(dir_, hidden_.c_str(), 0);
                way = tried;
                return Published();
            }
            if (!NamingUnsupported(errno))
                return LastError();
            // The content is already written: the name is reserved now, and
            // the content is not written again.
            tried = Publishing::RenameOntoReservation;
        }
        if (!reservation_)
            if (const std::error_code error = Reserve())
                return error;
        if (const std::error_code error = RenameOntoReservation())
            return error;
        way = tried;
        return {};
    }

    // The identity of the file filled; empty unless it was asked for.
    const std::optional<FileId>& id() const { return id_; }

private:
    std::error_code LinkUnnamed()
    {
        if (!LinkUnnamedFile(fd_.get(), dir_, target_))
            return LastError();
        if (const std::error_code error = fd_.Close()) {
            // Written data may be lost: the name must not keep what came.
            if (id_ ? IsEntry(dir_, target_, *id_, false) : ShowsCopyOf(dir_, target_, *source_))
                unlinkat(dir_, target_.c_str(), 0);
            return error;
        }
        return Published();
    }

    // Takes the name `target` with an empty file of our own.
    std::error_code Reserve()
    {
        reservationFd_ = FileDescriptor(RetryOnInterrupt([&] { return calls_.createNew(dir_, target_.c_str()); }));
        if (!reservationFd_.valid())
            return LastError();
        struct stat st {};
        if (fstat(reservationFd_.get(), &st) != 0) {
            const std::error_code error = LastError();
            reservationFd_ = FileDescriptor();
            unlinkat(dir_, target_.c_str(), 0);
            return error;
        }
        reservation_ = FileId{st.st_dev, st.st_ino};
        return {};
    }

    // A rename replaces whatever has the name, so the name must still be our
    // own empty reservation; it stays open until then, so that its identity
    // holds on file systems that number files only while they are in use.
    std::error_code RenameOntoReservation()
    {
        if (!IsEntry(dir_, target_, *reservation_, true))
            return std::make_error_code(std::errc::file_exists);
        reservationFd_ = FileDescriptor();
        if (renameat(hiddenDir_, hidden_.c_str(), dir_, target_.c_str()) != 0)
            return LastError();
        return Published();
    }

    std::error_code Published()
    {
        published_ = true;
        return {};
    }

    const int dir_;             // the target directory's descriptor, or AT_FDCWD
    const std::string folder_;  // the target directory relative to dir_: empty, or ending in "/"
    std::string target_;        // the name relative to dir_; empty until known
    const CopyCalls& calls_;
    FileDescriptor fd_;
    int hiddenDir_;       // where the hidden file is: dir_, or its staging folder
    std::string hidden_;  // the hidden file's name relative to hiddenDir_; empty for an unnamed file
    StagingFolders::Folder* stage_ = nullptr;
    StagingFolders* shared_ = nullptr;
    bool staged_ = false;  // the hidden file is in stage_ or the shared folder
    FileDescriptor reservationFd_;
    std::optional<FileId> reservation_;
    bool identify_;
    std::optional<FileId> id_;
    const struct stat* source_ = nullptr;  // the source's attributes, once filled
    bool modeGiven_ = false;
    bool inheritsAcl_ = true;
    gid_t creationGroup_ = 0;  // the group the file was made with
    bool published_ = false;
};

// The copy taken apart: begun on the thread that holds the run's folders,
// which names it later; written on any thread. What the folder's facts say
// is taken as the copy begins, and what the copy learns of the folder is
// kept there as it is named, so that only the naming thread touches them.
class PosixPendingCopy final : public PendingCopy {
public:
    PosixPendingCopy(const std::string& source, ListedKind sourceKind, const std::string& dstPath,
                     const std::atomic<bool>& abandon, const CopyCalls& calls)
        : sourcePath_(source)
        , source_(ResolveEntry(source))
        , sourceKind_(sourceKind)
        , facts_(FactsFor(dstPath, lone_))
        , way_(*facts_.way)
        , folders_(RunStagingFolders(dstPath))
        , stage_(folders_ ? folders_->Lend() : StagingFolders::Lease())
        , file_(FolderOf(dstPath), false, calls, false)
        , abandon_(abandon)
    {
    }

    std::error_code Write() override
    {
        std::error_code error;
        in_ = OpenRegularSource(source_, sourcePath_, sourceKind_, st_, error);
        if (!in_.valid())
            return error;
        const std::optional<AccessAcl> acl = AccessAcl::Of(in_.get());
        const mode_t mode = acl ? acl->NarrowedMode(PermissionBits(st_)) : PermissionBits(st_);
        // A big file is written in the folder big files share: a folder
        // of its own, made while others' data is under way, would wait
        // behind that data.
        if (st_.st_size < OwnFolderBelow)
            file_.Stage(stage_.get());
        else
            file_.StageShared(folders_);
        if ((error = file_.Create(way_, facts_, mode, st_.st_gid, acl.has_value())))
            return error;
        error = file_.Fill(in_.get(), st_, mode, acl, abandon_);
        in_ = FileDescriptor();
        return error;
    }

    std::error_code Publish(const std::string& targetPath, std::optional<FileId>* created) override
    {
        // A hidden file takes its name in the way the folder is known to
        // allow by now: a copy named meanwhile may have learned that it
        // lacks one, and each attempt is a round trip on a share.
        if (way_ != Publishing::LinkUnnamed)
            way_ = std::max(way_, *facts_.way);
        const std::error_code error = file_.Publish(ResolveEntry(targetPath).name, way_, abandon_);
        // The ways are tried in their order: the later one is what the
        // folder lacks less.
        *facts_.way = std::max(*facts_.way, way_);
        if (!error && created)
            *created = IdentityOfName(targetPath);
        return error;
    }

private:
    static constexpr off_t OwnFolderBelow = off_t{1} << 20;

    // Where the folder `dstPath` is reached: its own descriptor when held.
    static EntryAt FolderOf(const std::string& dstPath)
    {
        EntryAt folder = ResolveEntry(dstPath + "x");
        folder.name.pop_back();
        return folder;
    }

    static std::optional<FileId> IdentityOfName(const std::string& targetPath)
    {
        const EntryAt target = ResolveEntry(targetPath);
        struct stat st {};
        if (fstatat(target.folder, target.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return std::nullopt;
        return FileId{st.st_dev, st.st_ino};
    }

    std::string sourcePath_;
    EntryAt source_;
    ListedKind sourceKind_;
    TargetFolderFacts lone_;
    TargetFolderFacts& facts_;
    Publishing way_;
    StagingFolders* folders_;      // the run's, when it keeps them (a run's copies in flight)
    StagingFolders::Lease stage_;  // given back once the file is named, or removed
    NewFile file_;
    const std::atomic<bool>& abandon_;
    FileDescriptor in_;
    struct stat st_ {};
};

}  // namespace

std::error_code CopyWithoutOverwrite(const std::string& source, const std::string& target,
                                     const std::atomic<bool>& abandon, std::optional<FileId>* created,
                                     ListedKind sourceKind, const CopyCalls& calls)
{
    struct stat st {};
    std::error_code error;
    const FileDescriptor in = OpenRegularSource(ResolveEntry(source), source, sourceKind, st, error);
    if (!in.valid())
        return error;
    const std::optional<AccessAcl> acl = AccessAcl::Of(in.get());
    const mode_t mode = acl ? acl->NarrowedMode(PermissionBits(st)) : PermissionBits(st);
    TargetFolderFacts lone;
    TargetFolderFacts& facts = FactsFor(DirectoryOf(target), lone);

    const EntryAt targetAt = ResolveEntry(target);
    NewFile file(targetAt, true, calls, created != nullptr);
    if ((error = file.Create(*facts.way, facts, mode, st.st_gid, acl.has_value())) ||
        (error = file.Fill(in.get(), st, mode, acl, abandon)) ||
        (error = file.Publish(targetAt.name, *facts.way, abandon)))
        return error;
    if (created)
        *created = file.id();
    return {};
}

std::unique_ptr<PendingCopy> BeginCopyWithoutOverwrite(const std::string& source, ListedKind sourceKind,
                                                       const std::string& dstPath, const std::atomic<bool>& abandon,
                                                       const CopyCalls& calls)
{
    return std::make_unique<PosixPendingCopy>(source, sourceKind, dstPath, abandon, calls);
}
