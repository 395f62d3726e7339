#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

// A folder served by an sshd of the tests' own on 127.0.0.1 and mounted
// through sshfs (loopback-share.sh beside this file), for as long as the
// object lives: a network share whose every file operation is a round trip,
// with no unnamed files and no rename that refuses to replace. Needs /dev/fuse,
// sshd and sshfs; `why()` says what was missing. Should the test program end
// without destroying it, the script sees its standard input end and takes
// the share down all the same.
class LoopbackShare {
public:
    explicit LoopbackShare(const std::filesystem::path& workDir);
    ~LoopbackShare();
    LoopbackShare(const LoopbackShare&) = delete;
    LoopbackShare& operator=(const LoopbackShare&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    // The mount point, where every call crosses the share.
    const std::filesystem::path& path() const { return mountPoint_; }
    // The folder served, as it is on the server's own file system.
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path mountPoint_;
    pid_t script_ = -1;
    int hold_ = -1;  // the write end of the script's standard input
    bool mounted_ = false;
    std::string why_;
};
