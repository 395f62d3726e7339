#pragma once

#include <cerrno>

// Calls `call` again for as long as it fails with EINTR (a signal arrived
// before anything was done); returns its first other result, errno intact.
template <class Call>
auto RetryOnInterrupt(Call call)
{
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}
