#pragma once

#include <string>
#include <system_error>

#include "conversion/LogSink.h"

// Message box flags and answers, with the values of the desktop's message box.
namespace Mb {
inline constexpr int Ok = 0x0;
inline constexpr int YesNo = 0x4;
inline constexpr int IconError = 0x10;
inline constexpr int IconInformation = 0x40;
}  // namespace Mb

namespace Id {
inline constexpr int Ok = 1;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}  // namespace Id

enum class RunButton { Start, Stop };

// The window as the copy run sees it. The worker calls it from its own
// thread: the window carries every call out on its thread, in the order of
// the calls. AddToLog and SetButtonEnabled do not wait; MessageBox waits
// until the box has been closed and gives the button pressed.
class RunHost : public LogSink {
public:
    virtual void SetButtonEnabled(RunButton button, bool enabled) = 0;
    virtual int MessageBox(std::string text, std::string caption, int flags) = 0;

    // A file was not copied; `reason` is why, as the system said it. The log
    // already holds the lines about it. Does nothing unless a front end wants it.
    virtual void FileNotCopied(const std::string& /*entryName*/, std::error_code /*reason*/) {}
};
