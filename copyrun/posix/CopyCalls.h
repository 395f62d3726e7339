#pragma once

#include <cstddef>
#include <sys/types.h>

// open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600): a
// new empty file, which reserves a name.
int CreateNewFile(const char* path);

// The system calls whose absence on a file system or kernel changes the way
// a copy goes, and those that make a name in the target, which a file system
// may refuse for the name alone. Each returns as the system call does (-1
// and errno on failure). Tests put in calls that fail as such a file system
// answers.
struct CopyCalls {
    // open(directory, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode): an unnamed file.
    int (*openUnnamed)(const char* directory, mode_t mode);
    // copy_file_range between the current positions of two files.
    ssize_t (*copyRange)(int in, int out, std::size_t length);
    // renameat2(..., RENAME_NOREPLACE): a rename that never replaces.
    int (*renameWithoutReplace)(const char* from, const char* to);
    // link(2).
    int (*link)(const char* existing, const char* name);
    // CreateNewFile.
    int (*createNew)(const char* path) = CreateNewFile;
};

// The real calls.
const CopyCalls& SystemCopyCalls();
