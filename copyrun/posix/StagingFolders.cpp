#include "copyrun/posix/StagingFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "copyrun/posix/HiddenFile.h"
#include "platform/posix/RetryOnInterrupt.h"

StagingFolders::Folder::~Folder()
{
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
    if (free_.empty())
        free_.push_back(&folders_.emplace_back(target_));
    Folder* const folder = free_.back();
    free_.pop_back();
    return Lease(*this, *folder);
}
