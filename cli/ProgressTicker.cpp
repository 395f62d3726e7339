/*
 * Redraws a count on standard error from a background thread and keeps printed lines apart from
 * it. One mutex covers drawing, wiping and printing, so a whole line goes out between two ticks.
 * Finish stops the thread and draws the last count; called again, as by the destructor, it returns
 * at once.
 */
#include "cli/ProgressTicker.h"

#include <chrono>
#include <string>

#include "cli/StandardStreams.h"
#include "cli/Terminal.h"
#include "copyrun/RunState.h"
#include "copyrun/RunTexts.h"

namespace {

// The columns a UTF-8 text takes: one per character, continuation bytes not counted.
std::size_t Columns(std::string_view text)
{
    std::size_t columns = 0;
    for (const char c : text)
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

}  // namespace

ProgressTicker::ProgressTicker()
    : outputOnScreen_(StandardOutputSharesTheTerminal())
{
    if (StandardErrorIsTerminal())
        thread_ = std::thread(&ProgressTicker::Run, this);
}

ProgressTicker::~ProgressTicker()
{
    Finish();
}

void ProgressTicker::Print(std::string_view text, bool toError)
{
    std::lock_guard lock(mutex_);
    if (toError || outputOnScreen_)
        Wipe();
    if (toError)
        WriteErr(text);
    else
        WriteOut(text);
}

void ProgressTicker::Finish()
{
    if (!thread_.joinable())
        return;
    {
        // Released before the join: Run needs the mutex to see done_ and leave.
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_one();
    thread_.join();
    std::lock_guard lock(mutex_);
    Show();
    WriteErr("\n");
    shownColumns_ = 0;
}

void ProgressTicker::Run()
{
    std::unique_lock lock(mutex_);
    // A timeout gives false and draws; done_ gives true and ends the loop. The wait releases the
    // mutex, which lets Print in.
    while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; }))
        Show();
}

void ProgressTicker::Show()
{
    const std::string text = ProcessedFilesText(ProcessedCount.load());
    WriteErr("\r" + text);  // counts only grow: the new text covers the old
    shownColumns_ = Columns(text);
}

void ProgressTicker::Wipe()
{
    if (shownColumns_ == 0)
        return;
    WriteErr("\r" + std::string(shownColumns_, ' ') + "\r");
    shownColumns_ = 0;
}
