/*
 * Only Copy waits at the gate, with held_ and open_ guarded by mutex_ and announced through
 * changed_; name checks go straight to the disk target.
 */
#include "support/GatedTarget.h"

#include <chrono>

bool GatedTarget::NameTaken(const std::string& targetPath)
{
    return DiskTarget().NameTaken(targetPath);
}

std::error_code GatedTarget::Copy(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                                  std::optional<FileId>& created)
{
    {
        std::unique_lock lock(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    // The lock is gone by now, so copies let through can run at the same time.
    return DiskTarget().Copy(sourcePath, sourceKind, targetPath, created);
}

bool GatedTarget::WaitUntilHeld(int seconds)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(seconds), [this] { return held_; });
}

void GatedTarget::Open()
{
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
}
