#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// The access ACL of an open file, as the kernel keeps it in the extended
// attribute "system.posix_acl_access". A file has one only when its rights
// go beyond its permission bits: then the group bits show the ACL's mask,
// which may be broader than what the owning group itself may do.
class AccessAcl {
public:
    // The ACL of `fd`; empty when it has none (or its file system keeps
    // none), so that the permission bits tell all.
    static std::optional<AccessAcl> Of(int fd);

    // `mode` with its group bits narrowed to what the owning group may do,
    // for a copy that cannot take the ACL itself.
    mode_t NarrowedMode(mode_t mode) const;

    // Gives `fd` this ACL; false where its file system keeps none.
    bool ApplyTo(int fd) const;

    // Takes away the access ACL of `fd` (one a new file took from its
    // directory's default ACL), so that its permission bits tell all.
    static void RemoveFrom(int fd);

private:
    explicit AccessAcl(std::string value)
        : value_(std::move(value))
    {
    }
    std::string value_;
};
