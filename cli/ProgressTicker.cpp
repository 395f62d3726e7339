#include "cli/ProgressTicker.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

#include "copyrun/RunState.h"

ProgressTicker::ProgressTicker()
{
    if (isatty(STDERR_FILENO))
        thread_ = std::thread(&ProgressTicker::Run, this);
}

ProgressTicker::~ProgressTicker()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_one();
    thread_.join();
    Show();
    std::fputc('\n', stderr);
}

void ProgressTicker::Run()
{
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; }))
        Show();
}

void ProgressTicker::Show()
{
    std::fprintf(stderr, "\rОбработано файлов: %d", static_cast<int>(ProcessedCount.load()));
    std::fflush(stderr);
}
