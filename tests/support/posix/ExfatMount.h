#pragma once

#include <filesystem>
#include <string>

// An exFAT file system in an image file, mounted through FUSE for as long as
// the object lives: a file system with no unnamed files, no rename that
// refuses to replace and no hard links. Needs root, /dev/fuse, a loop device
// and Debian's exfat-fuse and exfatprogs; `why()` says what was missing.
class ExfatMount {
public:
    explicit ExfatMount(const std::filesystem::path& workDir);
    ~ExfatMount();
    ExfatMount(const ExfatMount&) = delete;
    ExfatMount& operator=(const ExfatMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return mountPoint_; }

private:
    std::filesystem::path mountPoint_;
    std::string loopDevice_;
    bool mounted_ = false;
    std::string why_;
};
