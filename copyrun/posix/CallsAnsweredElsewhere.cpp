/*
 * Matches the type against the kernel's magic numbers by plain equality, without a system call; a
 * type not listed gives false.
 */
#include "copyrun/posix/CallsAnsweredElsewhere.h"

#include <linux/magic.h>

bool CallsAnsweredElsewhere(unsigned long type)
{
    switch (type) {
    case FUSE_SUPER_MAGIC:
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case CEPH_SUPER_MAGIC:
    case V9FS_MAGIC:
    case AFS_SUPER_MAGIC:
    case CODA_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}
