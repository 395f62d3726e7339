/*
 * Makes hidden folders on demand, then empties and removes them at the end. The list of free
 * folders has no lock, so lending and giving back belong on one thread; one mutex guards the
 * shared folder, the queue and the ending flag. The remover thread is joined before the members
 * are destroyed, since a folder can only be removed once it is empty.
 */
#include "copyrun/posix/StagingFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include "copyrun/posix/HiddenFile.h"
#include "platform/posix/RetryOnInterrupt.h"

StagingFolders::Folder::~Folder()
{
    // The name is set even when the made folder could not be opened, so that folder is removed
    // too.
    if (name_.empty())
        return;
    // Calls broken off by a second stop are made again: the folder goes.
    RemoveLeftover();
    fd_ = FileDescriptor();
    RetryOnInterrupt([&] { return unlinkat(target_, name_.c_str(), AT_REMOVEDIR); });
}

int StagingFolders::Folder::Open()
{
    if (fd_.valid()) {
        RemoveLeftover();
        return fd_.get();
    }
    if (failure_ == 0) {
        std::string name = ".kalvorin-XXXXXX";
        if (CreateHiddenFolder(target_, name) == 0) {
            name_ = name;
            fd_ = FileDescriptor(RetryOnInterrupt(
                [&] { return openat(target_, name_.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }));
            if (fd_.valid())
                return fd_.get();
        }
        failure_ = errno;
    }
    errno = failure_;
    return -1;
}

void StagingFolders::Folder::RemoveLeftover()
{
    if (leftover_.empty())
        return;
    RetryOnInterrupt([&] { return unlinkat(fd_.get(), leftover_.c_str(), 0); });
    leftover_.clear();
}

StagingFolders::Lease StagingFolders::Lend()
{
    // A deque growing at its end leaves its elements in place, so pointers in free_ and in leases
    // stay valid.
    if (free_.empty())
        free_.push_back(&folders_.emplace_back(target_));
    Folder* const folder = free_.back();
    free_.pop_back();
    return Lease(*this, *folder);
}

StagingFolders::~StagingFolders()
{
    {
        std::lock_guard lock(sharedMutex_);
        // Set under the mutex, or the remover could miss the wake-up between its check and its
        // wait.
        ending_ = true;
    }
    queued_.notify_one();
    if (remover_.joinable())
        remover_.join();
}

int StagingFolders::OpenShared()
{
    std::lock_guard lock(sharedMutex_);
    return shared_.Open();
}

void StagingFolders::RemoveShared(std::string name)
{
    std::unique_lock lock(sharedMutex_);
    if (!remover_.joinable()) {
        try {
            remover_ = std::thread([this] { RemoveQueued(); });
        } catch (const std::system_error&) {
            // No thread to spare: removed here and now.
            const int folder = shared_.Open();
            lock.unlock();
            RetryOnInterrupt([&] { return unlinkat(folder, name.c_str(), 0); });
            return;
        }
    }
    toRemove_.push_back(std::move(name));
    lock.unlock();
    queued_.notify_one();
}

void StagingFolders::RemoveQueued()
{
    std::unique_lock lock(sharedMutex_);
    for (;;) {
        queued_.wait(lock, [this] { return ending_ || !toRemove_.empty(); });
        // An empty queue here means the end has come; names still queued at that point are removed
        // first.
        if (toRemove_.empty())
            return;
        const std::string name = std::move(toRemove_.front());
        toRemove_.pop_front();
        const int folder = shared_.Open();
        // Unlocked during the removal, so that OpenShared and RemoveShared need not wait for it.
        lock.unlock();
        // Calls broken off by a second stop are made again: nothing stays.
        RetryOnInterrupt([&] { return unlinkat(folder, name.c_str(), 0); });
        lock.lock();
    }
}
