#pragma once

#include <cstdio>
#include <string>
#include <system_error>

// Creates the file `path` anew and opens it for writing its bytes as they
// are, never an existing file (O_EXCL on POSIX, CREATE_NEW on Windows, where
// the path is UTF-8 as everywhere in the program). Null, with the system's
// reason in `error`, when it cannot be created.
std::FILE* CreateNewFile(const std::string& path, std::error_code& error);
