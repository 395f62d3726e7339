/*
 * Keeps a per-thread stack of open folders, so that entries are reached by descriptor and bare
 * name instead of by walking the whole path again. Holding a folder pushes it; lookups compare
 * path text only, and a path directly in no held folder falls back to AT_FDCWD. The returned
 * object pops as many entries as it pushed, whichever lie on top, so holds must end on the thread
 * that made them, in reverse order.
 */
#include "copyrun/posix/HeldFolders.h"

#include <fcntl.h>
#include <vector>

#include "platform/PathLevels.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/LastError.h"
#include "platform/posix/RetryOnInterrupt.h"

namespace {

struct Held {
    std::string path;
    FileDescriptor folder;
    TargetFolderFacts facts;
    std::unique_ptr<StagingFolders> staging;  // a run's target only; goes before the folder
};

// Per thread: the pass that holds the folders makes every call of its run,
// and no other thread's calls reach them.
thread_local std::vector<Held> held;

class PosixHeldFolders final : public HeldFolders {
public:
    explicit PosixHeldFolders(std::size_t count)
        : count_(count)
    {
    }
    ~PosixHeldFolders() override { held.resize(held.size() - count_); }

private:
    std::size_t count_;
};

bool Hold(const std::string& path)
{
    // O_PATH: a folder that may be searched but not read (mode 311) is held
    // too; reading it asks for its permission when it is listed.
    FileDescriptor folder(RetryOnInterrupt([&] { return open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }));
    if (!folder.valid())
        return false;
    held.push_back({path, std::move(folder), {}, {}});
    return true;
}

}  // namespace

int HeldFolder(const std::string& path)
{
    for (auto h = held.rbegin(); h != held.rend(); ++h)
        if (h->path == path)
            return h->folder.get();
    return -1;
}

TargetFolderFacts* HeldFolderFacts(const std::string& path)
{
    // The pointer leads into `held`, which may move its entries when another folder is pushed.
    for (auto h = held.rbegin(); h != held.rend(); ++h)
        if (h->path == path)
            return &h->facts;
    return nullptr;
}

StagingFolders* RunStagingFolders(const std::string& dstPath)
{
    // A prefix match, so a folder at any depth finds its run: "/t/a/b/" begins with "/t/", while
    // the closing slash keeps "/tx/" out.
    for (const Held& h : held)
        if (h.staging && dstPath.compare(0, h.path.size(), h.path) == 0)
            return h.staging.get();
    return nullptr;
}

EntryAt ResolveEntry(const std::string& path)
{
    const std::size_t start = LastLevelStart(path, "/");
    if (start > 0 && !held.empty()) {
        // For "/s/a/f", `start` is 5, so a held "/s/a/" matches and leaves "f"; a held "/s/" does
        // not.
        for (auto h = held.rbegin(); h != held.rend(); ++h)
            if (h->path.size() == start && path.compare(0, start, h->path) == 0)
                return {h->folder.get(), path.substr(start)};
    }
    return {AT_FDCWD, path};
}

std::unique_ptr<HeldFolders> HoldPosixFolders(const std::string& srcPath, const std::string& dstPath)
{
    std::size_t count = 0;
    count += Hold(srcPath) ? 1 : 0;
    // Either open may fail, so `count` tells how many entries to pop later. One path for both is
    // held once, without staging folders.
    if (dstPath != srcPath && Hold(dstPath)) {
        held.back().staging = std::make_unique<StagingFolders>(held.back().folder.get());
        ++count;
    }
    return std::make_unique<PosixHeldFolders>(count);
}

std::unique_ptr<HeldFolders> HoldPosixSubfolder(const std::string& path, bool read, std::error_code& error)
{
    // Without its closing slash, "/s/a/" splits into the held "/s/" and the name "a"; with it, a
    // link there would be followed despite O_NOFOLLOW.
    const EntryAt entry = ResolveEntry(path.substr(0, path.size() - 1));
    const int mode = (read ? O_RDONLY : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    FileDescriptor folder(RetryOnInterrupt([&] { return openat(entry.folder, entry.name.c_str(), mode); }));
    if (!folder.valid()) {
        error = LastError();
        return nullptr;
    }
    held.push_back({path, std::move(folder), {}, {}});
    return std::make_unique<PosixHeldFolders>(1);
}
