#include "cli/ConvertCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

#include "conversion/LogSink.h"
#include "conversion/Transliteration.h"
#include "copyrun/posix/FileServices.h"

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

// Writes the web-safe form of each name given on the command line, each on
// its own line. A name here may hold any byte, line breaks included.
void ConvertArguments(const std::vector<std::string>& names, StderrLog& log, bool& sawEmpty)
{
    std::string out;
    for (const std::string& name : names) {
        std::string converted;
        if (DoOneTlit(name, converted, log))
            out += converted;
        else
            sawEmpty = true;
        out += '\n';
    }
    WriteAll(STDOUT_FILENO, out.data(), out.size());
}

// Converts standard input a buffer of whole lines at a time, holding no more
// than one buffer and the line it ends inside (a longer line grows it).
class InputConverter {
public:
    explicit InputConverter(StderrLog& log) : log_(log) {}

    // Gives whether a name was empty.
    bool Run()
    {
        for (;;) {
            if (filled_ == capacity_)
                Grow();
            const ssize_t n = read(STDIN_FILENO, in_.get() + filled_, capacity_ - filled_);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            filled_ += static_cast<std::size_t>(n);
            const void* lastLf = memrchr(in_.get(), '\n', filled_);
            if (!lastLf)
                continue;
            const std::size_t whole = static_cast<std::size_t>(static_cast<const char*>(lastLf) - in_.get()) + 1;
            Convert(whole);
            filled_ -= whole;
            std::memmove(in_.get(), in_.get() + whole, filled_);  // the partial line
        }
        if (filled_ > 0) {
            // The last name has no LF of its own; it ends like the others.
            if (filled_ == capacity_)
                Grow();
            in_[filled_++] = '\n';
            Convert(filled_);
        }
        return sawEmpty_;
    }

private:
    void Grow()
    {
        auto in = std::make_unique_for_overwrite<char[]>(capacity_ * 2);
        std::memcpy(in.get(), in_.get(), filled_);
        in_ = std::move(in);
        capacity_ *= 2;
        out_ = std::make_unique_for_overwrite<char[]>(MaxTransliterationSize(capacity_));
    }

    void Convert(std::size_t size)
    {
        std::size_t emptyNames = 0;
        const char* const end = TransliterateLinesInto(std::string_view(in_.get(), size), out_.get(), emptyNames);
        WriteAll(STDOUT_FILENO, out_.get(), static_cast<std::size_t>(end - out_.get()));
        sawEmpty_ = sawEmpty_ || emptyNames > 0;
        for (std::string unused; emptyNames > 0; --emptyNames)
            DoOneTlit({}, unused, log_);  // the conversion's own line for each empty name
    }

    StderrLog& log_;
    std::size_t capacity_ = std::size_t{1} << 18;  // input and output stay in cache
    std::unique_ptr<char[]> in_ = std::make_unique_for_overwrite<char[]>(capacity_);
    std::unique_ptr<char[]> out_ = std::make_unique_for_overwrite<char[]>(MaxTransliterationSize(capacity_));
    std::size_t filled_ = 0;
    bool sawEmpty_ = false;
};

}  // namespace

int RunConvert(const std::vector<std::string>& names)
{
    StderrLog log;
    bool sawEmpty = false;
    if (names.empty())
        sawEmpty = InputConverter(log).Run();
    else
        ConvertArguments(names, log, sawEmpty);
    return sawEmpty ? 1 : 0;
}
