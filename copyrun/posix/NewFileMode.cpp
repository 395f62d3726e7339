/*
 * Tells beforehand what permissions and group a new file will get, from the process's mask and the
 * folder's ACL and set-group-ID bit. Each question that fails has a fixed answer: mask unknown,
 * ACL present, the process's own group.
 */
#include "copyrun/posix/NewFileMode.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The process's file-creation mask, or -1 where it cannot be read (it can
// only be read without changing it through /proc).
int ProcessUmask()
{
    static const int mask = [] {
        int found = -1;
        if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
            char line[256];
            unsigned value = 0;
            while (found < 0 && std::fgets(line, sizeof line, status))
                if (std::sscanf(line, "Umask: %o", &value) == 1)
                    found = static_cast<int>(value);
            std::fclose(status);
        }
        return found;
    }();
    return mask;
}

}  // namespace

bool HasDefaultAcl(const std::string& directory)
{
    // Size 0 asks only whether the attribute exists; any error but these two leaves the matter
    // open and counts as an ACL.
    const bool none = getxattr(directory.c_str(), "system.posix_acl_default", nullptr, 0) < 0 &&
                      (errno == ENODATA || errno == ENOTSUP);
    return !none;
}

bool CreationMaskKeeps(mode_t mode)
{
    const int mask = ProcessUmask();
    // With mask 022, mode 0644 is kept (0644 & 022 is 0), but 0666 is not (022 remains).
    return mask >= 0 && (mode & static_cast<mode_t>(mask)) == 0;
}

gid_t CreationGroup(const std::string& directory, int held)
{
    struct stat st {};
    const int found = held >= 0 ? fstat(held, &st) : stat(directory.c_str(), &st);
    return found == 0 && (st.st_mode & S_ISGID) ? st.st_gid : getegid();
}
