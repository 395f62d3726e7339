#pragma once

#include <cstddef>

// Writes all `size` bytes to `fd`, going on after interruptions and short
// writes; false on the first error, with errno telling why.
bool WriteAll(int fd, const char* data, std::size_t size);
