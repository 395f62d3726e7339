#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <thread>

// Shows "Обработано файлов: N" on standard error about once a second while
// a run goes on, when standard error is a terminal; otherwise shows nothing.
// Every line the run prints goes through it, so that a line never shares
// the terminal's line with the progress; a line that goes elsewhere (standard
// output sent to a file) leaves the progress where it is.
class ProgressTicker {
public:
    ProgressTicker();
    ~ProgressTicker();
    ProgressTicker(const ProgressTicker&) = delete;
    ProgressTicker& operator=(const ProgressTicker&) = delete;

    // Writes `text` (whole lines) to standard output, or to standard error
    // when `toError`, the progress line wiped first when the text lands on
    // its terminal; the next tick draws it again below.
    void Print(std::string_view text, bool toError);

    // Ends the ticking and leaves the final count on a line of its own.
    // Nothing more is drawn after it.
    void Finish();

private:
    void Run();
    void Show();  // with mutex_ held
    void Wipe();  // with mutex_ held

    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    const bool outputOnScreen_;     // standard output is the progress's terminal
    std::size_t shownColumns_ = 0;  // the width of the progress on screen, 0 when none
    std::thread thread_;
};
