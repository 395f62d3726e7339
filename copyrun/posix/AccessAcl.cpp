#include "copyrun/posix/AccessAcl.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <endian.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

constexpr const char* AttributeName = "system.posix_acl_access";

// The attribute's layout (little-endian): a 4-byte version, then 8-byte
// entries of tag (2 bytes), permissions (2) and id (4).
constexpr std::size_t HeaderSize = 4;
constexpr std::size_t EntrySize = 8;
constexpr std::uint16_t GroupObjectTag = 0x04;
constexpr std::uint16_t MaskTag = 0x10;

std::uint16_t Read16(const char* at)
{
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return le16toh(value);
}

}  // namespace

std::optional<AccessAcl> AccessAcl::Of(int fd)
{
    // A few entries fit the first try; a bigger ACL is asked for its size.
    std::string value(HeaderSize + 8 * EntrySize, '\0');
    ssize_t size = fgetxattr(fd, AttributeName, value.data(), value.size());
    if (size < 0 && errno == ERANGE) {
        size = fgetxattr(fd, AttributeName, nullptr, 0);
        if (size > 0) {
            value.resize(static_cast<std::size_t>(size));
            size = fgetxattr(fd, AttributeName, value.data(), value.size());
        }
    }
    if (size < static_cast<ssize_t>(HeaderSize))
        return std::nullopt;
    value.resize(static_cast<std::size_t>(size));
    return AccessAcl(std::move(value));
}

mode_t AccessAcl::NarrowedMode(mode_t mode) const
{
    // The owning group may do what its entry and the mask both allow.
    unsigned group = 7, mask = 7;
    for (std::size_t at = HeaderSize; at + EntrySize <= value_.size(); at += EntrySize) {
        const std::uint16_t tag = Read16(value_.data() + at);
        const unsigned permissions = Read16(value_.data() + at + 2) & 7u;
        if (tag == GroupObjectTag)
            group = permissions;
        else if (tag == MaskTag)
            mask = permissions;
    }
    return (mode & ~static_cast<mode_t>(S_IRWXG)) | static_cast<mode_t>((group & mask) << 3);
}

bool AccessAcl::ApplyTo(int fd) const
{
    return fsetxattr(fd, AttributeName, value_.data(), value_.size(), 0) == 0;
}

void AccessAcl::RemoveFrom(int fd)
{
    fremovexattr(fd, AttributeName);
}
