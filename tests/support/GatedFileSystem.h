#pragma once

#include <condition_variable>
#include <mutex>

#include "copyrun/ForwardingFileSystem.h"

// The system's file system, but every copy is held at its start until the
// test opens the gate, so that a test can act while a pass is in the middle
// of a file.
class GatedFileSystem : public ForwardingFileSystem {
public:
    GatedFileSystem()
        : ForwardingFileSystem(SystemFileSystem())
    {
    }

    std::error_code CopyToNewName(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                                  const std::atomic<bool>& abandon, std::optional<FileId>* created) override;

    // Waits until a copy is held at the gate; false after `seconds` without.
    bool WaitUntilHeld(int seconds);
    // Lets every held and later copy through.
    void Open();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool open_ = false;
};
