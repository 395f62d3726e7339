#include "cli/InputText.h"

#include <algorithm>
#include <cstring>

#include "cli/StandardStreams.h"

namespace {

// The most bytes read in one go once the input is decoded.
constexpr std::size_t PieceSize = std::size_t{1} << 16;

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";

// Whether `text` is valid UTF-8 but for a sequence at its end that more
// bytes may finish; `unfinished` receives that sequence's length.
bool IsUtf8(std::string_view text, std::size_t& unfinished)
{
    unfinished = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;  // no overlong form
            else if (c == 0xED)
                high = 0x9F;  // no surrogate
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;  // nothing past U+10FFFF
        } else {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k == size) {
                unfinished = k;
                return true;
            }
            const unsigned char next = p[i + k];
            if (k == 1 ? next < low || next > high : (next & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

void AppendCodePoint(char32_t c, std::string& utf8)
{
    if (c < 0x80) {
        utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (c >> 18));
        utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Appends the UTF-16 code units of `bytes` as UTF-8, an unpaired surrogate
// as U+FFFD; gives how many bytes it took: an odd last byte, and a leading
// surrogate at the end unless `atEnd`, wait for more.
std::size_t AppendFromUtf16(std::string_view bytes, bool littleEndian, bool atEnd, std::string& utf8)
{
    const auto unit = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char16_t>(littleEndian ? first | second << 8 : first << 8 | second);
    };
    std::size_t at = 0;
    while (at + 2 <= bytes.size()) {
        const char16_t u = unit(at);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (at + 4 > bytes.size() && !atEnd)
                break;  // its pair may come with the next read
            const char16_t next = at + 4 <= bytes.size() ? unit(at + 2) : 0;
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendCodePoint(0x10000 + ((char32_t{u} - 0xD800) << 10) + (next - 0xDC00), utf8);
                at += 4;
                continue;
            }
            AppendCodePoint(0xFFFD, utf8);
        } else {
            AppendCodePoint(u >= 0xDC00 && u <= 0xDFFF ? 0xFFFD : u, utf8);
        }
        at += 2;
    }
    if (atEnd && at < bytes.size()) {
        AppendCodePoint(0xFFFD, utf8);  // an odd last byte
        at = bytes.size();
    }
    return at;
}

}  // namespace

std::ptrdiff_t InputText::Read(char* buffer, std::size_t size)
{
    if (encoding_ == Encoding::Unknown && !ReadMark())
        return -1;
    for (;;) {
        if (given_ < text_.size()) {
            const std::size_t n = std::min(size, text_.size() - given_);
            std::memcpy(buffer, text_.data() + given_, n);
            given_ += n;
            return static_cast<std::ptrdiff_t>(n);
        }
        text_.clear();
        given_ = 0;
        if (ended_)
            return 0;
        if (encoding_ == Encoding::Bytes && raw_.empty())
            return ReadInput(buffer, size);  // nothing to decode: straight through
        if (!ReadRaw())
            return -1;
        Decode();
    }
}

// Reads as far as a mark could go: a read that ends a line, as typing at a
// terminal does, is answered at once unless it is a mark's start.
bool InputText::ReadMark()
{
    const auto markStart = [this] {
        for (const std::string_view mark : {Utf8Mark, Utf16LeMark, Utf16BeMark})
            if (raw_.size() < mark.size() && mark.starts_with(raw_))
                return true;
        return false;
    };
    while (!ended_ && markStart())
        if (!ReadRaw())
            return false;
    const std::string_view start = raw_;
    if (start.starts_with(Utf8Mark)) {
        raw_.erase(0, Utf8Mark.size());
        encoding_ = Encoding::Bytes;  // UTF-8 for certain
    } else if (start.starts_with(Utf16LeMark) || start.starts_with(Utf16BeMark)) {
        encoding_ = start.starts_with(Utf16LeMark) ? Encoding::Utf16Le : Encoding::Utf16Be;
        raw_.erase(0, 2);
    } else {
        encoding_ = InputHasCodePage() ? Encoding::Utf8OrCodePage : Encoding::Bytes;
    }
    Decode();
    return true;
}

bool InputText::ReadRaw()
{
    const std::size_t had = raw_.size();
    raw_.resize(had + PieceSize);
    const std::ptrdiff_t n = ReadInput(raw_.data() + had, PieceSize);
    raw_.resize(had + static_cast<std::size_t>(std::max<std::ptrdiff_t>(n, 0)));
    if (n == 0)
        ended_ = true;
    return n >= 0;
}

// Moves what `raw_` holds, decoded, to `text_`, but for what more input may
// finish.
void InputText::Decode()
{
    std::size_t taken = raw_.size();
    switch (encoding_) {
    case Encoding::Unknown:
    case Encoding::Bytes:
        text_.append(raw_);
        break;
    case Encoding::Utf8OrCodePage: {
        // A sequence the input's end leaves unfinished is no UTF-8 either.
        std::size_t unfinished = 0;
        if (IsUtf8(raw_, unfinished) && !(ended_ && unfinished > 0)) {
            taken -= unfinished;
            text_.append(raw_, 0, taken);
            break;
        }
        encoding_ = Encoding::CodePage;
        [[fallthrough]];
    }
    case Encoding::CodePage:
        AppendFromInputCodePage(raw_, text_);
        break;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        taken = AppendFromUtf16(raw_, encoding_ == Encoding::Utf16Le, ended_, text_);
        break;
    }
    raw_.erase(0, taken);
}
