#pragma once

#include <cerrno>
#include <sys/types.h>

#include "copyrun/posix/CopyCalls.h"

// The copy's system calls as file systems and kernels without some of them
// answer; each set lacks what the one before lacks, and more.
namespace limited {

inline int NoUnnamedFile(int, const char*, mode_t)
{
    errno = EOPNOTSUPP;  // FAT, exFAT, FUSE, network file systems
    return -1;
}

inline ssize_t NoKernelCopy(int, int, std::size_t)
{
    errno = EXDEV;  // two file systems, on kernels that copy within one only
    return -1;
}

inline int NoRenameWithoutReplace(int, const char*, int, const char*)
{
    errno = EINVAL;  // the kernel's answer for a flag the file system lacks
    return -1;
}

inline int NoLink(int, const char*, int, const char*)
{
    errno = EPERM;  // FAT and exFAT
    return -1;
}

}  // namespace limited

// The unnamed file, copied through a buffer.
inline const CopyCalls BufferedCopyCalls{SystemCopyCalls().openUnnamed, limited::NoKernelCopy,
                                         SystemCopyCalls().renameWithoutReplace, SystemCopyCalls().link};
// A hidden file renamed without replacing.
inline const CopyCalls NoUnnamedFileCalls{limited::NoUnnamedFile, SystemCopyCalls().copyRange,
                                          SystemCopyCalls().renameWithoutReplace, SystemCopyCalls().link};
// A hidden file linked under its name (network file systems).
inline const CopyCalls LinkOnlyCalls{limited::NoUnnamedFile, SystemCopyCalls().copyRange,
                                     limited::NoRenameWithoutReplace, SystemCopyCalls().link};
// A hidden file renamed onto a reservation (FAT and exFAT through FUSE).
inline const CopyCalls PlainRenameOnlyCalls{limited::NoUnnamedFile, SystemCopyCalls().copyRange,
                                            limited::NoRenameWithoutReplace, limited::NoLink};
