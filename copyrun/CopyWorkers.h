#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "copyrun/FileSystem.h"

// One entry of a pass in flight: a file, with its copy taken apart and what
// writing it gave, or an entry that waits for the files before it.
struct FileInFlight {
    ListedEntry entry;
    std::unique_ptr<PendingCopy> copy;  // null for an entry not written
    std::error_code written;            // set by the worker that wrote it
    bool done = false;                  // written, under the workers' lock
};

// The threads that write a run's files in flight (see PendingCopy), each
// marked as a thread of the running pass (RunningPassThread), so that a
// second stop breaks off what each is blocked in. Files are written in the
// order they are handed over, as workers come free; the pass names them in
// its own order.
class CopyWorkers {
public:
    // Starts `count` threads, or as many as the system gives (Count()).
    explicit CopyWorkers(std::size_t count);
    // Waits for every file handed over, then ends the threads.
    ~CopyWorkers();
    CopyWorkers(const CopyWorkers&) = delete;
    CopyWorkers& operator=(const CopyWorkers&) = delete;

    std::size_t Count() const { return threads_.size(); }

    // Hands `file` over to be written; it must live until WaitUntilWritten
    // gave it back.
    void Write(FileInFlight& file);

    // Waits until `file`, handed over, is written.
    void WaitUntilWritten(FileInFlight& file);

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable handedOver_;  // a file to write, or the end: for the workers
    std::condition_variable written_;     // a file written: for the pass, the one waiter
    std::deque<FileInFlight*> waiting_;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};
