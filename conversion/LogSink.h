#pragma once

#include <string>

// Where the core writes its log lines. The window implements it; tests record
// the lines. A line is UTF-8 text without a line break.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void AddToLog(std::string line) = 0;
};
