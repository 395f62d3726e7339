#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Shows "Обработано файлов: N" on standard error about once a second while
// it lives, when standard error is a terminal; otherwise does nothing.
class ProgressTicker {
public:
    ProgressTicker();
    ~ProgressTicker();
    ProgressTicker(const ProgressTicker&) = delete;
    ProgressTicker& operator=(const ProgressTicker&) = delete;

private:
    void Run();
    static void Show();

    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};
