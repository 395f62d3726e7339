/*
 * Makes new files and folders under randomly drawn names. The creating call itself tells whether a
 * name is free (O_EXCL, or mkdirat failing on an existing entry), so there is no gap between check
 * and use. A taken name leads to another draw, 100 at the most.
 */
#include "copyrun/posix/HiddenFile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>

#include "platform/posix/RetryOnInterrupt.h"

namespace {

// Calls `create` with `name`'s six trailing characters drawn anew until it
// makes something or fails for another reason than a name taken.
template <class Create>
int CreateUnderNewName(std::string& name, Create create)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    // `name` must have at least six characters, or this subtraction wraps round.
    const std::size_t start = name.size() - 6;
    for (int tries = 0; tries < 100; ++tries) {
        for (std::size_t i = start; i < name.size(); ++i)
            name[i] = Letters[random() % (sizeof Letters - 1)];
        // `create` holds `name` by reference, so each try uses the characters just drawn, and the
        // caller finds the final name there.
        const int result = RetryOnInterrupt(create);
        if (result >= 0 || errno != EEXIST)
            return result;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

int CreateHiddenFile(int dir, std::string& name, mode_t mode)
{
    return CreateUnderNewName(
        name, [&] { return openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode); });
}

int CreateHiddenFolder(int dir, std::string& name)
{
    return CreateUnderNewName(name, [&] { return mkdirat(dir, name.c_str(), 0700); });
}
