/*
 * Builds the mount in steps, from image file to exFAT format, loop device and FUSE mount, each
 * needing the one before. A failed check or command ends the constructor with its reason in why_
 * and mounted_ still false. The destructor goes by mounted_ and loopDevice_ to undo just the steps
 * that were reached.
 */
#include "support/posix/ExfatMount.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The first line a shell command prints; empty when it fails.
std::string FirstLineOf(const std::string& command)
{
    std::string line;
    if (std::FILE* out = popen(command.c_str(), "r")) {
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, out))
            line = buffer;
        // A command can print a line and still fail; its exit status decides.
        if (pclose(out) != 0)
            line.clear();
    }
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

}  // namespace

ExfatMount::ExfatMount(const fs::path& workDir)
    : mountPoint_(workDir / "exfat")
{
    if (geteuid() != 0) {
        why_ = "mounting needs root";
        return;
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        why_ = "no /dev/fuse";
        return;
    }
    const fs::path image = workDir / "exfat.img";
    // resize_file needs an existing file, so an empty one is made first.
    std::ofstream(image).close();
    fs::resize_file(image, std::uintmax_t{512} << 20);  // sparse: only what is written takes room
    if (std::system(("mkfs.exfat '" + image.string() + "' >/dev/null 2>&1").c_str()) != 0) {
        why_ = "no mkfs.exfat (Debian package exfatprogs)";
        return;
    }
    // exfat-fuse mounts as root only from a block device.
    loopDevice_ = FirstLineOf("losetup -f --show '" + image.string() + "' 2>/dev/null");
    if (loopDevice_.empty()) {
        why_ = "no loop device";
        return;
    }
    fs::create_directory(mountPoint_);
    mounted_ = std::system(("mount.exfat-fuse -o uid=0,gid=0 " + loopDevice_ + " '" + mountPoint_.string() +
                            "' >/dev/null 2>&1")
                               .c_str()) == 0;
    // The loop device stays attached here; the destructor frees it even without a mount.
    if (!mounted_)
        why_ = "mount.exfat-fuse failed (Debian package exfat-fuse)";
}

ExfatMount::~ExfatMount()
{
    // A mount still in use refuses the plain unmount; detaching hides it at once and ends it when
    // its last user is gone.
    if (mounted_ && umount2(mountPoint_.c_str(), 0) != 0)
        umount2(mountPoint_.c_str(), MNT_DETACH);
    if (!loopDevice_.empty())
        std::system(("losetup -d " + loopDevice_ + " 2>/dev/null").c_str());
}
