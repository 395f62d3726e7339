#include "cli/StandardStreams.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

#include "copyrun/ExitStatus.h"
#include "platform/posix/RetryOnInterrupt.h"
#include "platform/posix/WriteAll.h"

namespace {

struct StreamState {
    const char* name;
    bool closedAtStart = false;
    std::atomic<int> failure{0};  // the first error number, 0 while none

    void Fail(int error)
    {
        int none = 0;
        failure.compare_exchange_strong(none, error);
    }
};

StreamState streams[3] = {{"standard input"}, {"standard output"}, {"standard error"}};

bool Write(int fd, std::string_view text)
{
    StreamState& stream = streams[fd];
    if (stream.closedAtStart) {
        stream.Fail(EBADF);
        return false;
    }
    if (stream.failure != 0)
        return false;
    if (WriteAll(fd, text.data(), text.size()))
        return true;
    stream.Fail(errno);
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
        streams[fd].closedAtStart = true;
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
    StreamState& stream = streams[STDIN_FILENO];
    if (stream.closedAtStart) {
        stream.Fail(EBADF);
        return -1;
    }
    const std::ptrdiff_t n = RetryOnInterrupt([&] { return read(STDIN_FILENO, buffer, size); });
    if (n < 0)
        stream.Fail(errno);
    return n;
}

int FinishStreams(int status)
{
    bool failed = false;
    for (const StreamState& stream : streams) {
        const int error = stream.failure;
        if (error == 0)
            continue;
        failed = true;
        if (&stream != &streams[STDERR_FILENO])
            WriteErr(std::string("kalvorin-cli: ") + stream.name + ": " + std::generic_category().message(error) +
                     "\n");
    }
    return failed && status == ExitStatus::Done ? ExitStatus::NotAllDone : status;
}

bool InputHasCodePage()
{
    return false;
}

void AppendFromInputCodePage(std::string_view bytes, std::string& utf8)
{
    utf8.append(bytes);
}
