#include "cli/StandardStreams.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include "platform/posix/LastError.h"
#include "platform/posix/RetryOnInterrupt.h"
#include "platform/posix/WriteAll.h"

namespace {

// Which streams were closed as the program started: each is /dev/null now,
// and fails once it is used.
bool closedAtStart[3] = {};

StandardStream StreamOf(int fd)
{
    return static_cast<StandardStream>(fd);
}

bool Write(int fd, std::string_view text)
{
    if (closedAtStart[fd]) {
        FailStream(StreamOf(fd), std::error_code(EBADF, std::generic_category()));
        return false;
    }
    if (StreamFailed(StreamOf(fd)))
        return false;
    if (WriteAll(fd, text.data(), text.size()))
        return true;
    FailStream(StreamOf(fd), LastError());
    return false;
}

}  // namespace

void GuardStandardStreams()
{
    // A reader that stops reading (`| head`) must not end a run: the write
    // fails with EPIPE instead, which is named as the program ends.
    std::signal(SIGPIPE, SIG_IGN);
    // The lowest free number is taken by open, so each closed one is filled in turn.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closedAtStart[fd] = true;
        open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
}

bool WriteOut(std::string_view text)
{
    return Write(STDOUT_FILENO, text);
}

bool WriteErr(std::string_view text)
{
    return Write(STDERR_FILENO, text);
}

std::ptrdiff_t ReadInput(char* buffer, std::size_t size)
{
    if (closedAtStart[STDIN_FILENO]) {
        FailStream(StandardStream::Input, std::error_code(EBADF, std::generic_category()));
        return -1;
    }
    const std::ptrdiff_t n = RetryOnInterrupt([&] { return read(STDIN_FILENO, buffer, size); });
    if (n < 0)
        FailStream(StandardStream::Input, LastError());
    return n;
}

bool InputHasCodePage()
{
    return false;
}

void AppendFromInputCodePage(std::string_view bytes, std::string& utf8)
{
    utf8.append(bytes);
}
