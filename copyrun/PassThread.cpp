#include "copyrun/PassThread.h"

#include <system_error>
#include <thread>

#include "copyrun/PassControl.h"

namespace {

// Never destroyed: when the exit's wait runs out, the process ends with the
// thread still running, and destroying a std::thread that runs would abort
// the process instead of letting it end.
std::thread& ThePassThread()
{
    static std::thread* const thread = new std::thread;
    return *thread;
}

}  // namespace

bool LaunchPassThread(std::function<void()> pass)
{
    std::thread& thread = ThePassThread();
    if (thread.joinable())
        thread.join();
    try {
        thread = std::thread(std::move(pass));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool WaitForPassThread(std::chrono::milliseconds limit)
{
    if (!WaitForPassesToEnd(limit))
        return false;
    std::thread& thread = ThePassThread();
    if (thread.joinable())
        thread.join();
    return true;
}

bool EndPassForExit(std::chrono::milliseconds limit)
{
    AbandonCopies();
    return WaitForPassThread(limit);
}
