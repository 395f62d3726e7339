/*
 * Writes an access ACL to a real file as a raw extended attribute, reads it back through the open
 * descriptor and checks the mode narrowed from it. A file without such an attribute must yield no
 * ACL at all. The first test needs a file system that stores ACLs and is skipped elsewhere.
 */
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "copyrun/posix/AccessAcl.h"
#include "support/TempDir.h"
#include "support/posix/AclValue.h"

namespace {

// Where a copy cannot take the source's ACL, its group bits are what the
// owning group could do: its own entry within the mask.
TEST(AccessAcl, NarrowsTheGroupBitsToTheOwningGroupsRights)
{
    struct Case {
        const char* what;
        std::uint16_t group, mask;
        mode_t expected;
    };
    // Group 5 (r-x) and mask 6 (rw-) share only 4, so the third row expects 0640.
    const Case cases[] = {
        {"group has nothing, the mask much", 0, 6, 0600},
        {"the mask takes from the group", 7, 4, 0640},
        {"each allows what the other does not", 5, 6, 0640},
        {"both allow all", 7, 7, 0670},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string file = (dir / c.what).string();
        WriteFile(file, "x");
        const AclValue<5> acl{
            2, {{0x01, 6, ~0u}, {0x02, 6, 65534}, {0x04, c.group, ~0u}, {0x10, c.mask, ~0u}, {0x20, 0, ~0u}}};
        if (setxattr(file.c_str(), "system.posix_acl_access", &acl, sizeof acl, 0) != 0)
            GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct stat st {};
        ASSERT_EQ(fstat(fd, &st), 0);
        const std::optional<AccessAcl> read = AccessAcl::Of(fd);
        // Closed before the assertion, which would leave the test with the descriptor open.
        close(fd);
        ASSERT_TRUE(read) << c.what;
        // With an ACL the group bits of st_mode show the mask: the first row goes in as 0660 and
        // must come out as 0600.
        EXPECT_EQ(read->NarrowedMode(st.st_mode & 0777), c.expected) << c.what << std::oct << " " << st.st_mode;
    }
}

TEST(AccessAcl, AFileWithPermissionBitsOnlyHasNone)
{
    TempDir dir;
    WriteFile(dir / "plain", "x");
    const int fd = open((dir / "plain").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(AccessAcl::Of(fd));
    close(fd);
}

}  // namespace
