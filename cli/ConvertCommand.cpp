#include "cli/ConvertCommand.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "cli/InputText.h"
#include "cli/RefusalReasons.h"
#include "cli/StandardStreams.h"
#include "conversion/LogSink.h"
#include "conversion/NamingOptions.h"
#include "conversion/Transliteration.h"
#include "copyrun/ExitStatus.h"
#include "copyrun/FileSystem.h"
#include "copyrun/ParseMaxLength.h"
#include "copyrun/RunTexts.h"
#include "copyrun/TargetName.h"

namespace {

// The conversion's own error line goes to standard error, after the
// program's name as every line there.
class StderrLog : public LogSink {
public:
    void AddToLog(std::string line) override { WriteErr("kalvorin-cli: " + line + "\n"); }
};

// The most bytes of a name converted in one go: a longer name goes through
// in parts, so that input and output stay in cache and a name of any length
// needs no more room than this.
constexpr std::size_t PartSize = std::size_t{1} << 18;

// Writes converted names to standard output through a buffer of fixed size,
// each followed by the separator: a name's web-safe form, or with
// `fileNameLength` the plain name a copy of a file of that name takes (see
// ConvertEntryName: the base cut to that length, no number in front, in
// the form this system gives a new file), converted as `naming` says. An
// empty name (an empty base, but for a dot-file's) gives only the
// separator, after the conversion's own error line.
class NameWriter {
public:
    NameWriter(LogSink& log, std::optional<std::size_t> fileNameLength, char separator, const NamingOptions& naming)
        : log_(log)
        , naming_(naming)
        , fileNameLength_(fileNameLength)
        , separator_(separator)
    {
    }

    // One whole name, of any length.
    void Name(std::string_view name)
    {
        if (fileNameLength_) {
            if (ConvertEntryName(name, NameParts::BaseAndExtension, *fileNameLength_, SystemFileSystem(), naming_, log_,
                                 fileName_)) {
                Write(fileName_.base);
                Write(fileName_.extension);
            } else {
                allNamed_ = false;
            }
        } else if (name.empty()) {
            log_.AddToLog(std::string(EmptyNameLine));
            allNamed_ = false;
        } else {
            Convert(name);
        }
        Put(separator_);
    }

    // A name of any length in parts, for the plain form only: the first
    // parts (each ending where TransliterationCut says), then the rest with
    // its separator.
    void NamePart(std::string_view part) { Convert(part); }
    void NameEnd(std::string_view rest)
    {
        Convert(rest);
        Put(separator_);
    }

    // Whole lines, each ended by a LF and no longer than PartSize in all, in
    // the plain form: the block conversion.
    void Lines(std::string_view lines)
    {
        char* const at = Room(MaxTransliterationSize(lines.size()));
        std::size_t emptyNames = 0;
        used_ = static_cast<std::size_t>(NameFormLinesInto(lines, at, emptyNames, naming_) - out_.get());
        allNamed_ = allNamed_ && emptyNames == 0;
        // The empty-name line for each empty name, as DoOneTlit writes it.
        for (; emptyNames > 0; --emptyNames)
            log_.AddToLog(std::string(EmptyNameLine));
    }

    // Writes what the buffer holds; false when standard output failed, now or before.
    bool Flush()
    {
        if (used_ > 0)
            failed_ = !WriteOut(std::string_view(out_.get(), used_)) || failed_;
        used_ = 0;
        return !failed_;
    }

    bool AllNamed() const { return allNamed_; }

private:
    static constexpr std::size_t Capacity = MaxTransliterationSize(PartSize) + 1;

    // Room for `size` bytes (at most Capacity) at the end of the buffer.
    char* Room(std::size_t size)
    {
        if (Capacity - used_ < size)
            Flush();
        return out_.get() + used_;
    }

    void Put(char c)
    {
        *Room(1) = c;
        ++used_;
    }

    void Write(std::string_view text)
    {
        while (!text.empty()) {
            const std::size_t size = std::min(text.size(), Capacity);
            std::memcpy(Room(size), text.data(), size);
            used_ += size;
            text.remove_prefix(size);
        }
    }

    // Converts `text` a part at a time. A scheme's form, which may depend
    // on the whole text, is made whole.
    void Convert(std::string_view text)
    {
        if (!IsDefaultNaming(naming_)) {
            form_.clear();
            AppendNameForm(text, naming_, form_);
            Write(form_);
            return;
        }
        while (!text.empty()) {
            const std::size_t size =
                text.size() > PartSize ? TransliterationCut(text.substr(0, PartSize)) : text.size();
            char* const at = Room(MaxTransliterationSize(size));
            used_ += static_cast<std::size_t>(TransliterateInto(text.substr(0, size), at) - at);
            text.remove_prefix(size);
        }
    }

    LogSink& log_;
    const NamingOptions naming_;
    std::string form_;        // a scheme's form of the text in hand
    ConvertedName fileName_;  // the file name in hand
    std::optional<std::size_t> fileNameLength_;
    char separator_;
    std::unique_ptr<char[]> out_ = std::make_unique_for_overwrite<char[]>(Capacity);
    std::size_t used_ = 0;
    bool failed_ = false;
    bool allNamed_ = true;
};

// A name too long for the input buffer, held whole until its end is read
// (the form of a file name needs its last dot). Grows by realloc, which
// moves a large block's pages rather than copying them, so a long name
// takes about its own length in memory.
class HeldName {
public:
    void Append(std::string_view text)
    {
        if (size_ + text.size() > capacity_) {
            const std::size_t capacity = std::max(size_ + text.size(), capacity_ * 2);
            char* grown = static_cast<char*>(std::realloc(bytes_.get(), capacity));
            if (!grown)
                throw std::bad_alloc();
            (void)bytes_.release();
            bytes_.reset(grown);
            capacity_ = capacity;
        }
        std::memcpy(bytes_.get() + size_, text.data(), text.size());
        size_ += text.size();
    }
    std::string_view View() const { return {bytes_.get(), size_}; }
    bool Empty() const { return size_ == 0; }
    void Release() { *this = HeldName(); }

private:
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Converts standard input, read as text in its encoding, a buffer of names
// at a time. A name longer than
// the buffer goes through in parts (the plain form) or is held whole (the
// form of a file name); nothing else grows.
class InputConverter {
public:
    InputConverter(NameWriter& writer, char separator, bool fileNames, bool wholeNames)
        : writer_(writer)
        , separator_(separator)
        , fileNames_(fileNames)
        , wholeNames_(wholeNames)
    {
    }

    // Gives whether every read and write succeeded.
    bool Run()
    {
        for (;;) {
            const std::ptrdiff_t n = input_.Read(in_.get() + filled_, PartSize - filled_);
            if (n < 0)
                return false;
            if (n == 0)
                break;
            filled_ += static_cast<std::size_t>(n);
            Take();
            // What a read ends goes out at once, so that names typed at a
            // terminal are answered line by line, each before the next
            // one's error line.
            if (!writer_.Flush())
                return false;
        }
        // The last name has no separator of its own; it ends like the others.
        const std::string_view rest(in_.get(), filled_);
        if (midName_ || !held_.Empty())
            FinishName(rest);
        else if (!rest.empty())
            writer_.Name(WithoutCarriageReturn(rest));
        return writer_.Flush();
    }

private:
    // Converts the names the buffer ends, and keeps the one it begins.
    void Take()
    {
        std::string_view text(in_.get(), filled_);
        std::size_t taken = 0;
        if (midName_ || !held_.Empty()) {
            const std::size_t end = text.find(separator_);
            if (end != std::string_view::npos) {
                FinishName(text.substr(0, end));
                taken = end + 1;
            } else if (filled_ < PartSize) {
                return;  // more of it to come before the buffer is full
            }
        }
        const std::size_t lastEnd = text.rfind(separator_);
        if (lastEnd != std::string_view::npos && lastEnd >= taken) {
            WholeNames(text.substr(taken, lastEnd + 1 - taken));
            taken = lastEnd + 1;
        }
        filled_ -= taken;
        std::memmove(in_.get(), in_.get() + taken, filled_);
        if (filled_ == PartSize)
            HandOnLongName();
    }

    // The buffer holds nothing but the start of one name.
    void HandOnLongName()
    {
        const std::string_view text(in_.get(), filled_);
        if (wholeNames_) {
            held_.Append(text);
            filled_ = 0;
            return;
        }
        const std::size_t cut = TransliterationCut(text);
        writer_.NamePart(text.substr(0, cut));
        midName_ = true;
        filled_ -= cut;
        std::memmove(in_.get(), in_.get() + cut, filled_);
    }

    // The end of a name whose start went on earlier.
    void FinishName(std::string_view rest)
    {
        if (wholeNames_) {
            held_.Append(rest);
            writer_.Name(WithoutCarriageReturn(held_.View()));
            held_.Release();
        } else {
            writer_.NameEnd(WithoutCarriageReturn(rest));
            midName_ = false;
        }
    }

    // Names each ended by the separator.
    void WholeNames(std::string_view names)
    {
        if (separator_ == '\n' && !fileNames_) {
            writer_.Lines(names);
            return;
        }
        for (std::size_t start = 0; start < names.size();) {
            const std::size_t end = names.find(separator_, start);
            writer_.Name(WithoutCarriageReturn(names.substr(start, end - start)));
            start = end + 1;
        }
    }

    // A line's name, as the block conversion reads it: a CR before its LF
    // is not part of it. Names ended by NUL are taken as they are.
    std::string_view WithoutCarriageReturn(std::string_view name) const
    {
        if (separator_ == '\n' && name.ends_with('\r'))
            name.remove_suffix(1);
        return name;
    }

    InputText input_;
    NameWriter& writer_;
    const char separator_;
    const bool fileNames_;   // each name is converted as the copy names a file
    const bool wholeNames_;  // a name longer than the buffer is held whole
    std::unique_ptr<char[]> in_ = std::make_unique_for_overwrite<char[]>(PartSize);
    std::size_t filled_ = 0;
    bool midName_ = false;  // a name's first parts are written, its rest is in the buffer
    HeldName held_;         // the start of a file name longer than the buffer
};

// The maximum length as the copy reads it, or the copy's refusal on
// standard error.
std::optional<std::size_t> MaxLength(const std::string& text)
{
    const MaxLengthInput length = ReadMaxLength(text);
    if (!length.refusal)
        return static_cast<std::size_t>(*length.number);
    WriteErr(BoxLines(*length.refusal, MaxLengthReason(text)));
    return std::nullopt;
}

}  // namespace

int RunConvert(const ConvertRequest& request)
{
    std::optional<std::size_t> fileNameLength;
    if (request.fileNames) {
        fileNameLength = MaxLength(request.maxLengthText);
        if (!fileNameLength)
            return ExitStatus::Refused;
    }
    StderrLog log;
    const char separator = request.nullSeparated ? '\0' : '\n';
    NameWriter writer(log, fileNameLength, separator, request.naming);
    bool done = true;
    if (request.names.empty()) {
        // A scheme's form of a name is made whole, so its name is held whole.
        const bool wholeNames = request.fileNames || !IsDefaultNaming(request.naming);
        done = InputConverter(writer, separator, request.fileNames, wholeNames).Run();
    } else {
        for (const std::string& name : request.names)
            writer.Name(name);
        done = writer.Flush();
    }
    return done && writer.AllNamed() ? ExitStatus::Done : ExitStatus::NotAllDone;
}
