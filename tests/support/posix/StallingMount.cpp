/*
 * Starts the stalling file system as a child process and polls until its mount appears. The checks
 * before the fork leave `server_` at -1 and `mounted_` false, so the destructor then has nothing
 * to undo. The marker file tells the test that a write is stalling.
 */
#include "support/posix/StallingMount.h"

#include <csignal>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/posix/OnItsOwnFileSystem.h"

namespace fs = std::filesystem;

StallingMount::StallingMount(const fs::path& workDir, int seconds)
    : folder_(workDir / "stalling-folder")
    , mountPoint_(workDir / "stalling")
    , marker_(workDir / "write-stalled")
{
    const std::string program = KALVORIN_STALLING_FILE_SYSTEM;
    if (program.empty()) {
        why_ = "built without libfuse3 (Debian package libfuse3-dev)";
        return;
    }
    if (geteuid() != 0) {
        why_ = "mounting needs root";
        return;
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        why_ = "no /dev/fuse";
        return;
    }
    fs::create_directory(folder_);
    fs::create_directory(mountPoint_);
    server_ = fork();
    if (server_ == 0) {
        const std::string stall = std::to_string(seconds);
        execl(program.c_str(), program.c_str(), folder_.c_str(), mountPoint_.c_str(), stall.c_str(), marker_.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // 200 looks 50 ms apart give the mount about ten seconds.
    for (int tries = 0; server_ > 0 && tries < 200 && !mounted_; ++tries) {
        if (waitpid(server_, nullptr, WNOHANG) == server_) {
            // The pid is free for reuse once collected; -1 keeps the destructor from killing a
            // stranger.
            server_ = -1;
            break;
        }
        mounted_ = OnItsOwnFileSystem(mountPoint_);
        if (!mounted_)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!mounted_)
        why_ = "the FUSE file system could not be mounted";
}

StallingMount::~StallingMount()
{
    // MNT_DETACH takes the mount out of the tree even while files on it are open, where a plain
    // unmount would fail as busy.
    if (mounted_)
        umount2(mountPoint_.c_str(), MNT_DETACH);
    if (server_ > 0) {
        kill(server_, SIGKILL);
        waitpid(server_, nullptr, 0);
    }
}

bool StallingMount::WaitForAStalledWrite(std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The marker lies beside the mount point, not under it, so looking for it never goes through
    // the stalling file system. Nothing here removes it: after the first stalled write, later
    // calls return true at once.
    while (!fs::exists(marker_)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
