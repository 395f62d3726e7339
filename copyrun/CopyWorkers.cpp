/*
 * Writes files on several threads fed by one queue. A file goes from the queue to a free worker,
 * which writes it with the lock released and then records the result under the lock, where the
 * pass waits for it. The queue holds bare pointers, so a file has to stay at its address until
 * then.
 */
#include "copyrun/CopyWorkers.h"

#include <system_error>

#include "copyrun/PassControl.h"

CopyWorkers::CopyWorkers(std::size_t count)
{
    threads_.reserve(count);
    try {
        while (threads_.size() < count)
            threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // Fewer threads than asked: the run goes on with those it has.
    }
}

CopyWorkers::~CopyWorkers()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    handedOver_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void CopyWorkers::Write(FileInFlight& file)
{
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(&file);
    }
    handedOver_.notify_one();
}

void CopyWorkers::WaitUntilWritten(FileInFlight& file)
{
    std::unique_lock lock(mutex_);
    written_.wait(lock, [&] { return file.done; });
}

void CopyWorkers::Work()
{
    const RunningPassThread running;
    std::unique_lock lock(mutex_);
    for (;;) {
        handedOver_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
        // An end asked for while files still wait does not return here: the queue is emptied
        // first.
        if (waiting_.empty())
            return;
        FileInFlight& file = *waiting_.front();
        waiting_.pop_front();
        lock.unlock();
        const std::error_code written = file.copy->Write();
        lock.lock();
        file.written = written;
        file.done = true;
        written_.notify_one();
    }
}
