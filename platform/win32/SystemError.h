#pragma once

#include <system_error>
#include <windows.h>

// A Windows error code as a std::error_code: the code itself is kept, its
// message is the system's own text, and the codes that have a portable
// meaning (no such file, access denied, disk full, name taken ...) compare
// equal to that std::errc.
std::error_code SystemError(DWORD code);

// SystemError(GetLastError()).
std::error_code LastSystemError();
