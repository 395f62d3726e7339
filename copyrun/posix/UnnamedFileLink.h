#pragma once

#include <string>

// Gives the complete unnamed file `fd` (opened with O_TMPFILE) the name
// `target` relative to the directory descriptor `dir` (AT_FDCWD for a path); fails, replacing nothing, when an entry of
// that name exists. Links the descriptor itself where the kernel allows it; kernels before 6.10 allow that to
// privileged processes only, and there the link goes through /proc/self/fd, which every user may do.
bool LinkUnnamedFile(int fd, int dir, const std::string& target);

// The link through /proc/self/fd alone.
bool LinkUnnamedFileThroughProc(int fd, int dir, const std::string& target);
