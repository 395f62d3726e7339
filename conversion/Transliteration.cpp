#include "conversion/Transliteration.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "conversion/LogSink.h"
#include "conversion/TransliterationTable.h"

namespace {

// The longest output of one code point ("shch").
constexpr std::size_t MaxOutputSize = 4;
static_assert(MaxTransliterationSize(1) == MaxOutputSize);

struct Output {
    std::array<char, MaxOutputSize> text{};
    std::uint8_t size = 0;
    bool takesMark = false;  // a combining mark after it may compose a letter
};

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr Output MakeOutput(std::string_view written)
{
    Output out;
    for (std::size_t i = 0; i < written.size(); ++i)
        out.text[i] = Lower(written[i]);
    out.size = static_cast<std::uint8_t>(written.size());
    return out;
}

// The block of the Russian letters, looked up directly.
constexpr char32_t CyrillicFirst = 0x400;
constexpr char32_t CyrillicEnd = 0x480;

// The table above, lower-cased and laid out for direct lookup: entries 0 to
// 127 are the ASCII characters, 128 to 255 the two-byte block U+0400 to
// U+047F; the few remaining rows are searched.
constexpr std::size_t CyrillicSlot = 128;

constexpr std::array<Output, 256> BuildFastTable()
{
    std::array<Output, 256> t;
    t.fill(MakeOutput(DefaultOutput));
    for (const KeptRange& range : KeptAscii)
        for (char c = range.first; c <= range.last; ++c)
            t[static_cast<unsigned char>(c)] = MakeOutput(std::string_view(&c, 1));
    for (const TransliterationRow& row : TransliterationRows)
        if (row.codePoint >= CyrillicFirst && row.codePoint < CyrillicEnd)
            t[CyrillicSlot + row.codePoint - CyrillicFirst] = MakeOutput(row.output);
    for (const DecomposedLetter& d : DecomposedLetters)
        t[CyrillicSlot + d.base - CyrillicFirst].takesMark = true;
    return t;
}

constexpr std::array<Output, 256> FastTable = BuildFastTable();

Output LookUp(char32_t cp)
{
    if (cp < 0x80)
        return FastTable[cp];
    if (cp >= CyrillicFirst && cp < CyrillicEnd)
        return FastTable[CyrillicSlot + cp - CyrillicFirst];
    for (const TransliterationRow& row : TransliterationRows)
        if (row.codePoint == cp)
            return MakeOutput(row.output);
    return MakeOutput(DefaultOutput);
}

constexpr bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one well-formed UTF-8 sequence of two to four bytes at p (n bytes
// left). Gives its length, or 0 when the bytes there are not well-formed
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t DecodeMultiByte(const unsigned char* p, std::size_t n, char32_t& cp)
{
    const unsigned char b0 = p[0];
    if (b0 < 0xC2)
        return 0;
    if (b0 < 0xE0) {
        if (n < 2 || !IsContinuation(p[1]))
            return 0;
        cp = (char32_t(b0 & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (b0 < 0xF0) {
        if (n < 3)
            return 0;
        const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
        if (p[1] < lo || p[1] > hi || !IsContinuation(p[2]))
            return 0;
        cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (b0 < 0xF5) {
        if (n < 4)
            return 0;
        const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
        if (p[1] < lo || p[1] > hi || !IsContinuation(p[2]) || !IsContinuation(p[3]))
            return 0;
        cp = (char32_t(b0 & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
             (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

// When the letter cp is followed at p by the combining mark that makes it
// one of the decomposed letters, gives the composed letter and the mark's
// length in `used`.
char32_t Compose(char32_t cp, const unsigned char* p, std::size_t n, std::size_t& used)
{
    used = 0;
    for (const DecomposedLetter& d : DecomposedLetters) {
        if (d.base != cp)
            continue;
        char32_t mark = 0;
        const std::size_t len = n > 0 ? DecodeMultiByte(p, n, mark) : 0;
        if (len != 0 && mark == d.mark) {
            used = len;
            return d.composed;
        }
        return cp;
    }
    return cp;
}

}  // namespace

void AppendTransliteration(std::string_view name, std::string& out)
{
    const std::size_t start = out.size();
    out.resize(start + MaxTransliterationSize(name.size()));
    char* const end = TransliterateInto(name, out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char* TransliterateInto(std::string_view name, char* w)
{

    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const unsigned char* const end = p + name.size();
    while (p < end) {
        // ASCII and the Russian letters, by far the most common, go straight
        // to the table; everything else is decoded first.
        const unsigned b0 = p[0];
        const unsigned b1 = p + 1 < end ? p[1] : 0;
        const bool ascii = b0 < 0x80;
        const bool cyrillic = (b0 & 0xFE) == 0xD0 && IsContinuation(static_cast<unsigned char>(b1));
        if (ascii || cyrillic) {
            const Output& o = FastTable[ascii ? b0 : CyrillicSlot + (((b0 & 0x01u) << 6) | (b1 & 0x3Fu))];
            const unsigned char* const next = p + (ascii ? 1 : 2);
            // Both combining marks that compose a letter begin with 0xCC.
            if (!o.takesMark || next == end || *next != 0xCC) {
                std::memcpy(w, o.text.data(), MaxOutputSize);
                w += o.size;
                p = next;
                continue;
            }
        }
        char32_t cp = 0;
        const std::size_t len = DecodeMultiByte(p, static_cast<std::size_t>(end - p), cp);
        if (len == 0) {
            *w++ = DefaultOutput[0];
            ++p;
            continue;
        }
        p += len;
        std::size_t markLen = 0;
        cp = Compose(cp, p, static_cast<std::size_t>(end - p), markLen);
        p += markLen;
        const Output o = LookUp(cp);
        std::memcpy(w, o.text.data(), MaxOutputSize);
        w += o.size;
    }
    return w;
}

bool DoOneTlit(std::string_view sname, std::string& result, LogSink& log)
{
    if (sname.empty()) {
        log.AddToLog(std::string(EmptyNameLine));
        return false;
    }
    result.clear();
    AppendTransliteration(sname, result);
    return true;
}
