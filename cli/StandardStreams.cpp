#include "cli/StandardStreams.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "copyrun/ExitStatus.h"

namespace {

constexpr std::array<const char*, 3> StreamNames = {"standard input", "standard output", "standard error"};

// A failure is rare and read as the program ends, so a lock keeps it whole;
// whether a stream failed is asked before every write, and read without one.
std::mutex failureMutex;
std::array<std::error_code, 3> failures;
std::array<std::atomic<bool>, 3> failed{};

std::size_t IndexOf(StandardStream stream)
{
    return static_cast<std::size_t>(stream);
}

}  // namespace

void FailStream(StandardStream stream, std::error_code error)
{
    const std::lock_guard lock(failureMutex);
    if (failed[IndexOf(stream)])
        return;
    failures[IndexOf(stream)] = error;
    failed[IndexOf(stream)] = true;
}

bool StreamFailed(StandardStream stream)
{
    return failed[IndexOf(stream)];
}

int FinishStreams(int status)
{
    bool anyFailed = false;
    for (const StandardStream stream : {StandardStream::Input, StandardStream::Output, StandardStream::Error}) {
        if (!StreamFailed(stream))
            continue;
        anyFailed = true;
        std::error_code error;
        {
            const std::lock_guard lock(failureMutex);
            error = failures[IndexOf(stream)];
        }
        if (stream != StandardStream::Error)
            WriteErr(std::string("kalvorin-cli: ") + StreamNames[IndexOf(stream)] + ": " + error.message() + "\n");
    }
    return anyFailed && status == ExitStatus::Done ? ExitStatus::NotAllDone : status;
}
