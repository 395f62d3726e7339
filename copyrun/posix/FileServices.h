#pragma once

#include <cstddef>

// The POSIX file services are the FileSystem that SystemFileSystem() gives
// (copyrun/FileSystem.h); what else they share is here.

// Writes all `size` bytes to `fd`, going on after interruptions and short
// writes; false on the first error, with errno telling why.
bool WriteAll(int fd, const char* data, std::size_t size);
