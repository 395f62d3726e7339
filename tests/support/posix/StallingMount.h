#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>

// A folder mounted through a FUSE file system of the tests' own whose every
// write stalls for `seconds` (a network share that stopped answering), for
// as long as the object lives. A stalled write that is interrupted fails at
// once, as a file system answers an interrupted call. Needs root, /dev/fuse
// and libfuse3; `why()` says what was missing.
class StallingMount {
public:
    StallingMount(const std::filesystem::path& workDir, int seconds);
    ~StallingMount();
    StallingMount(const StallingMount&) = delete;
    StallingMount& operator=(const StallingMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    // The mount point, where the writes stall.
    const std::filesystem::path& path() const { return mountPoint_; }
    // The folder passed through, as it is on its own file system.
    const std::filesystem::path& folder() const { return folder_; }

    // Waits at most `limit` until a write has begun to stall; true once one has.
    bool WaitForAStalledWrite(std::chrono::milliseconds limit) const;

private:
    std::filesystem::path folder_;
    std::filesystem::path mountPoint_;
    std::filesystem::path marker_;
    pid_t server_ = -1;
    bool mounted_ = false;
    std::string why_;
};
