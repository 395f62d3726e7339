/*
 * A copy sets held_ and sleeps on changed_ until Open sets open_; neither flag is cleared again,
 * so one Open lets later copies pass without waiting.
 */
#include "support/GatedFileSystem.h"

#include <chrono>

std::error_code GatedFileSystem::CopyToNewName(const std::string& sourcePath, ListedKind sourceKind,
                                               const std::string& targetPath, const std::atomic<bool>& abandon,
                                               std::optional<FileId>* created)
{
    {
        std::unique_lock lock(mutex_);
        held_ = true;
        // Copies and WaitUntilHeld sleep on the same condition variable, so waking just one could
        // wake the wrong one.
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    return Inner().CopyToNewName(sourcePath, sourceKind, targetPath, abandon, created);
}

bool GatedFileSystem::WaitUntilHeld(int seconds)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(seconds), [this] { return held_; });
}

void GatedFileSystem::Open()
{
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
}
