#pragma once

#include <cstddef>
#include <cstdint>

// An access or default ACL as the kernel keeps it in its extended attribute
// (little-endian, as on every machine the tests run on): version 2, then
// (tag, permissions, id) per entry. Tags: 0x01 owner, 0x02 a named user,
// 0x04 owning group, 0x08 a named group, 0x10 mask, 0x20 others.
struct AclEntry {
    std::uint16_t tag, perm;
    std::uint32_t id;
};

template <std::size_t N>
struct AclValue {
    std::uint32_t version;
    AclEntry entries[N];
};
