#pragma once

#include <cerrno>
#include <system_error>

// What the system said about the call that just failed.
inline std::error_code LastError()
{
    return {errno, std::generic_category()};
}
