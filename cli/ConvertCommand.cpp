#include "cli/ConvertCommand.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/StandardStreams.h"
#include "conversion/LogSink.h"
#include "conversion/Transliteration.h"
#include "copyrun/RunStart.h"
#include "copyrun/TargetName.h"

namespace {

// The conversion's own error line goes to standard error.
class StderrLog : public LogSink {
public:
    void AddToLog(std::string line) override
    {
        line += '\n';
        WriteErr(line);
    }
};

// Turns one name into its output line; false for an empty name, which gives
// an empty line after the conversion's own error line.
class NameConverter {
public:
    virtual ~NameConverter() = default;
    virtual bool AppendLine(std::string_view name, std::string& out) = 0;
};

class PlainNames : public NameConverter {
public:
    explicit PlainNames(LogSink& log)
        : log_(log)
    {
    }
    bool AppendLine(std::string_view name, std::string& out) override
    {
        std::string converted;
        const bool named = DoOneTlit(name, converted, log_);
        out += converted;
        out += '\n';
        return named;
    }

private:
    LogSink& log_;
};

// A file name as the copy names it: the base cut to the maximum length, no
// number in front.
class FileNames : public NameConverter {
public:
    FileNames(LogSink& log, std::size_t maxLength)
        : log_(log)
        , maxLength_(maxLength)
    {
    }
    bool AppendLine(std::string_view name, std::string& out) override
    {
        ConvertedName converted;
        const bool named = ConvertEntryName(name, converted, log_);
        if (named) {
            AppendCandidate(out, 0, converted.base, maxLength_);
            out += converted.extension;
        }
        out += '\n';
        return named;
    }

private:
    LogSink& log_;
    std::size_t maxLength_;
};

// Converts the names given on the command line, each on its own line. A
// name here may hold any byte, line breaks included. Gives whether every
// name was converted.
bool ConvertArguments(const std::vector<std::string>& names, NameConverter& converter)
{
    std::string out;
    bool allNamed = true;
    for (const std::string& name : names)
        allNamed = converter.AppendLine(name, out) && allNamed;
    WriteOut(out);
    return allNamed;
}

// Converts standard input a buffer of whole lines at a time, holding no more
// than one buffer and the line it ends inside (a longer line grows it).
// Plain names go through the block conversion; file names one line at a
// time through `fileNames` when given.
class InputConverter {
public:
    InputConverter(LogSink& log, NameConverter* fileNames)
        : log_(log)
        , fileNames_(fileNames)
    {
    }

    // Gives whether every name was converted and every read and write
    // succeeded.
    bool Run()
    {
        for (;;) {
            if (filled_ == capacity_)
                Grow();
            const ssize_t n = ReadInput(in_.get() + filled_, capacity_ - filled_);
            if (n < 0)
                return false;
            if (n == 0)
                break;
            filled_ += static_cast<std::size_t>(n);
            const void* lastLf = memrchr(in_.get(), '\n', filled_);
            if (!lastLf)
                continue;
            const std::size_t whole = static_cast<std::size_t>(static_cast<const char*>(lastLf) - in_.get()) + 1;
            if (!Convert(whole))
                return false;
            filled_ -= whole;
            std::memmove(in_.get(), in_.get() + whole, filled_);  // the partial line
        }
        if (filled_ > 0) {
            // The last name has no LF of its own; it ends like the others.
            if (filled_ == capacity_)
                Grow();
            in_[filled_++] = '\n';
            if (!Convert(filled_))
                return false;
        }
        return allNamed_;
    }

private:
    void Grow()
    {
        auto in = std::make_unique_for_overwrite<char[]>(capacity_ * 2);
        std::memcpy(in.get(), in_.get(), filled_);
        in_ = std::move(in);
        capacity_ *= 2;
        if (!fileNames_)
            out_ = std::make_unique_for_overwrite<char[]>(MaxTransliterationSize(capacity_));
    }

    // Converts the first `size` bytes, whole lines; false when the output failed.
    bool Convert(std::size_t size)
    {
        const std::string_view lines(in_.get(), size);
        if (fileNames_)
            return ConvertFileNames(lines);
        std::size_t emptyNames = 0;
        const char* const end = TransliterateLinesInto(lines, out_.get(), emptyNames);
        allNamed_ = allNamed_ && emptyNames == 0;
        for (std::string unused; emptyNames > 0; --emptyNames)
            DoOneTlit({}, unused, log_);  // the conversion's own line for each empty name
        return WriteOut(std::string_view(out_.get(), static_cast<std::size_t>(end - out_.get())));
    }

    bool ConvertFileNames(std::string_view lines)
    {
        std::string out;
        for (std::size_t start = 0; start < lines.size();) {
            const std::size_t lf = lines.find('\n', start);
            std::string_view name = lines.substr(start, lf - start);
            if (name.ends_with('\r'))
                name.remove_suffix(1);  // as the block conversion reads a line
            allNamed_ = fileNames_->AppendLine(name, out) && allNamed_;
            start = lf + 1;
        }
        return WriteOut(out);
    }

    LogSink& log_;
    NameConverter* fileNames_;
    std::size_t capacity_ = std::size_t{1} << 18;  // input and output stay in cache
    std::unique_ptr<char[]> in_ = std::make_unique_for_overwrite<char[]>(capacity_);
    std::unique_ptr<char[]> out_ =
        std::make_unique_for_overwrite<char[]>(fileNames_ ? 0 : MaxTransliterationSize(capacity_));
    std::size_t filled_ = 0;
    bool allNamed_ = true;
};

// The maximum length as the copy reads it, or the copy's refusal on
// standard error.
std::optional<std::size_t> MaxLength(const std::string& text)
{
    const std::optional<std::int32_t> length = ParseMaxLength(text);
    if (!length)
        WriteErr("kalvorin-cli: Макс. число символов не задано!\n");
    else if (*length < 5)
        WriteErr("kalvorin-cli: Макс. число символов слишком мало!\n");
    else
        return static_cast<std::size_t>(*length);
    return std::nullopt;
}

}  // namespace

int RunConvert(const ConvertRequest& request)
{
    constexpr int Refused = 2;
    StderrLog log;
    PlainNames plain(log);
    std::optional<FileNames> fileNames;
    if (request.fileNames) {
        const std::optional<std::size_t> maxLength = MaxLength(request.maxLengthText);
        if (!maxLength)
            return Refused;
        fileNames.emplace(log, *maxLength);
    }
    NameConverter* const fileNameConverter = fileNames ? &*fileNames : nullptr;
    const bool done = request.names.empty()
                          ? InputConverter(log, fileNameConverter).Run()
                          : ConvertArguments(request.names, fileNameConverter ? *fileNameConverter : plain);
    return done ? 0 : 1;
}
