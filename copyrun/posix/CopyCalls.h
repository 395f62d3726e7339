#pragma once

#include <cstddef>
#include <sys/types.h>

// openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
// 0600): a new empty file, which reserves a name.
int CreateNewFile(int dir, const char* name);

// The system calls whose absence on a file system or kernel changes the way
// a copy goes, and those that make a name in the target, which a file system
// may refuse for the name alone. Each returns as the system call does (-1
// and errno on failure). Names are relative to the directory descriptor
// `dir`, as the *at calls take them. Tests put in calls that fail as such a file system
// answers.
struct CopyCalls {
    // openat(dir, directory, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode): an unnamed file.
    int (*openUnnamed)(int dir, const char* directory, mode_t mode);
    // copy_file_range between the current positions of two files.
    ssize_t (*copyRange)(int in, int out, std::size_t length);
    // renameat2(..., RENAME_NOREPLACE): a rename that never replaces.
    int (*renameWithoutReplace)(int fromDir, const char* from, int toDir, const char* to);
    // linkat(2).
    int (*link)(int existingDir, const char* existing, int dir, const char* name);
    // CreateNewFile.
    int (*createNew)(int dir, const char* name) = CreateNewFile;
};

// The real calls.
const CopyCalls& SystemCopyCalls();
