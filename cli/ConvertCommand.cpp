#include "cli/ConvertCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <unistd.h>

#include "conversion/LogSink.h"
#include "conversion/Transliteration.h"
#include "copyrun/FileServices.h"

namespace {

// The conversion's own error line goes to standard error.
class StderrLog : public LogSink {
public:
    void AddToLog(std::string line) override
    {
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
};

// Converted lines, written to standard output in large pieces. Names are
// converted straight into the output buffer.
class LineWriter {
public:
    LineWriter() : buffer_(std::make_unique<char[]>(capacity_)) {}
    ~LineWriter() { Flush(); }

    void Add(std::string_view name, StderrLog& log, bool& sawEmpty)
    {
        // Only an empty name goes through DoOneTlit, for its error line.
        if (name.empty()) {
            std::string unused;
            if (!DoOneTlit(name, unused, log))
                sawEmpty = true;
        }
        const std::size_t room = MaxTransliterationSize(name.size()) + 1;
        if (used_ + room > capacity_) {
            Flush();
            if (room > capacity_) {
                capacity_ = room;
                buffer_ = std::make_unique<char[]>(capacity_);
            }
        }
        char* const end = TransliterateInto(name, buffer_.get() + used_);
        *end = '\n';
        used_ = static_cast<std::size_t>(end + 1 - buffer_.get());
    }

    void Flush()
    {
        WriteAll(STDOUT_FILENO, buffer_.get(), used_);
        used_ = 0;
    }

private:
    std::size_t capacity_ = std::size_t{1} << 20;
    std::size_t used_ = 0;
    std::unique_ptr<char[]> buffer_;
};

// Feeds every line of standard input to `writer` without holding more than
// one read buffer and one partial line. A CR before the LF is dropped.
void ConvertStandardInput(LineWriter& writer, StderrLog& log, bool& sawEmpty)
{
    std::string buffer(1 << 16, '\0');
    std::string partial;
    auto take = [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        writer.Add(line, log, sawEmpty);
    };
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
        for (std::size_t lf; (lf = chunk.find('\n')) != std::string_view::npos; chunk.remove_prefix(lf + 1)) {
            if (partial.empty()) {
                take(chunk.substr(0, lf));
            } else {
                partial.append(chunk.substr(0, lf));
                take(partial);
                partial.clear();
            }
        }
        partial.append(chunk);
    }
    if (!partial.empty())
        take(partial);
}

}  // namespace

int RunConvert(const std::vector<std::string>& names)
{
    StderrLog log;
    LineWriter writer;
    bool sawEmpty = false;
    if (names.empty()) {
        ConvertStandardInput(writer, log, sawEmpty);
    } else {
        for (const std::string& name : names)
            writer.Add(name, log, sawEmpty);
    }
    writer.Flush();
    return sawEmpty ? 1 : 0;
}
