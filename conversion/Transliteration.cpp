#include "conversion/Transliteration.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "conversion/LogSink.h"
#include "conversion/TransliterationTable.h"
#include "conversion/Utf8Decoding.h"

namespace {

// The longest output of one code point ("shch").
constexpr std::size_t MaxOutputSize = 4;
static_assert(MaxTransliterationSize(1) == MaxOutputSize);

struct Output {
    std::array<char, MaxOutputSize> text{};
    std::uint8_t size = 0;
};

constexpr char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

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

// The block walk meets a combining mark only after it has converted the
// letter before it, and takes that letter back by its length in UTF-8.
constexpr std::size_t BaseLetterSize = 2;
static_assert(std::ranges::all_of(DecomposedLetters,
                                  [](const DecomposedLetter& d) { return d.base >= 0x80 && d.base < 0x800; }),
              "every base letter of a decomposed letter is two bytes long in UTF-8");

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

// One code point at p (with the combining mark that composes it, if any),
// decoded the long way: everything the block walk below leaves to it.
void ConvertCodePoint(const unsigned char*& p, const unsigned char* end, char*& w)
{
    char32_t cp = p[0];
    if (cp < 0x80) {
        ++p;
    } else {
        const std::size_t len = DecodeMultiByte(p, static_cast<std::size_t>(end - p), cp);
        if (len == 0) {
            *w++ = DefaultOutput[0];
            ++p;
            return;
        }
        p += len;
    }
    std::size_t markLen = 0;
    cp = Compose(cp, p, static_cast<std::size_t>(end - p), markLen);
    p += markLen;
    const Output o = LookUp(cp);
    std::memcpy(w, o.text.data(), MaxOutputSize);
    w += o.size;
}

// The block walk. Almost every byte of a real name is ASCII or half of a
// Russian letter (0xD0 or 0xD1 and one continuation byte), so what a byte
// gives depends only on the byte and on what the byte before it was. One
// lookup per byte, no branch per character: a block of bytes is converted
// that way, and if any byte in it is anything else (a lone or foreign
// sequence, a combining mark, a line-break case), the block's output is
// dropped, its bytes are stepped one at a time up to that byte, and that
// character alone goes the long way.
enum Context : unsigned {
    AfterChar = 0,  // the byte before ended a character
    LineStart = 1,  // at the start of a line (only when converting lines)
    AfterD0 = 2,    // the byte before is a lead byte 0xD0, still pending
    AfterD1 = 3,    // the same for 0xD1
};
constexpr unsigned ContextCount = 4;

// A byte's step packed in one word, so that the walk loads it once: the
// output's bytes in the low half (in memory order), its length above them,
// and one bit for "needs the long way".
using ByteStep = std::uint64_t;
constexpr unsigned StepSizeShift = 32;
constexpr ByteStep SlowStep = ByteStep{1} << 40;

constexpr ByteStep StepOf(const Output& o)
{
    return std::bit_cast<std::uint32_t>(o.text) | (ByteStep{o.size} << StepSizeShift);
}

template <bool Lines>
constexpr std::array<ByteStep, ContextCount * 256> BuildByteSteps()
{
    std::array<ByteStep, ContextCount * 256> steps{};
    steps.fill(SlowStep);
    auto at = [&](unsigned context, unsigned byte) -> ByteStep& { return steps[context * 256 + byte]; };
    for (const unsigned context : {AfterChar, LineStart}) {
        for (unsigned b = 0; b < 0x80; ++b)
            at(context, b) = StepOf(FastTable[b]);
        at(context, 0xD0) = StepOf(Output{});  // pending until its second byte
        at(context, 0xD1) = StepOf(Output{});
        if (Lines) {
            at(context, '\r') = SlowStep;  // dropped before a LF, else "_"
            // An empty name is reported.
            at(context, '\n') = context == LineStart ? SlowStep : StepOf(MakeOutput("\n"));
        }
    }
    for (const unsigned context : {AfterD0, AfterD1})
        for (unsigned b = 0x80; b < 0xC0; ++b)
            at(context, b) = StepOf(FastTable[CyrillicSlot + ((context - AfterD0) << 6) + (b & 0x3F)]);
    return steps;
}

// Writes a step's output at w (always four bytes; the room is there) and
// gives the end of the output.
inline char* Emit(ByteStep step, char* w)
{
    const auto text = static_cast<std::uint32_t>(step);
    std::memcpy(w, &text, sizeof text);
    return w + ((step >> StepSizeShift) & 0xFF);
}

template <bool Lines>
constexpr std::array<std::uint8_t, 256> BuildNextContext()
{
    std::array<std::uint8_t, 256> next{};
    next[0xD0] = AfterD0;
    next[0xD1] = AfterD1;
    if (Lines)
        next['\n'] = LineStart;
    return next;
}

template <bool Lines>
struct BlockWalk {
    static constexpr std::array<ByteStep, ContextCount* 256> Steps = BuildByteSteps<Lines>();
    static constexpr std::array<std::uint8_t, 256> NextContext = BuildNextContext<Lines>();
};

constexpr std::size_t BlockSize = 16;

// Converts [begin, end) to w; gives the end of what it wrote. In lines mode
// a LF ends a name and is copied, a CR before it is dropped, and each empty
// name adds one to `emptyNames`.
template <bool Lines>
char* Walk(const unsigned char* const begin, const unsigned char* const end, char* w, std::size_t& emptyNames)
{
    const char* const outStart = w;
    const unsigned char* p = begin;

    // The long way for one step at p: a line break, or one code point.
    auto slowStep = [&] {
        if (Lines && (*p == '\n' || (*p == '\r' && p + 1 < end && p[1] == '\n'))) {
            if (w == outStart || w[-1] == '\n')
                ++emptyNames;
            p += *p == '\r' ? 2 : 1;
            *w++ = '\n';
        } else {
            ConvertCodePoint(p, end, w);
        }
    };

    unsigned context = Lines ? LineStart : AfterChar;
    while (p < end) {
        // The last bytes always go one at a time, which ends a lead byte left
        // over at the end.
        if (static_cast<std::size_t>(end - p) > BlockSize) {
            char* const blockOut = w;
            unsigned next = context;
            ByteStep seen = 0;
            for (std::size_t i = 0; i < BlockSize; ++i) {
                const ByteStep step = BlockWalk<Lines>::Steps[next * 256 + p[i]];
                w = Emit(step, w);
                seen |= step;
                next = BlockWalk<Lines>::NextContext[p[i]];
            }
            if (!(seen & SlowStep)) {
                p += BlockSize;
                context = next;
                continue;
            }
            w = blockOut;
        }
        // The same steps one at a time, up to the byte that needs the long way.
        const unsigned char* const limit = p + std::min(BlockSize, static_cast<std::size_t>(end - p));
        for (; p < limit; ++p) {
            const ByteStep step = BlockWalk<Lines>::Steps[context * 256 + *p];
            if (step & SlowStep)
                break;
            w = Emit(step, w);
            context = BlockWalk<Lines>::NextContext[*p];
        }
        if (p == limit && (p < end || context < AfterD0))
            continue;
        if (context >= AfterD0) {
            --p;  // the lead byte before gave nothing yet: its character goes the long way
        } else if (p - begin >= static_cast<std::ptrdiff_t>(BaseLetterSize)) {
            // A combining mark that composes the letter before it takes that
            // letter back.
            char32_t letter = 0;
            std::size_t markLen = 0;
            if (DecodeMultiByte(p - BaseLetterSize, BaseLetterSize, letter) == BaseLetterSize &&
                Compose(letter, p, static_cast<std::size_t>(end - p), markLen) != letter) {
                w -= LookUp(letter).size;
                p -= BaseLetterSize;
            }
        }
        slowStep();
        context = Lines && p[-1] == '\n' ? LineStart : AfterChar;
    }
    return w;
}

}  // namespace

void AppendTransliteration(std::string_view name, std::string& out)
{
    const std::size_t start = out.size();
    out.resize(start + MaxTransliterationSize(name.size()));
    char* const end = TransliterateInto(name, out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char* TransliterateInto(std::string_view name, char* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    std::size_t noLines = 0;
    return Walk<false>(p, p + name.size(), out, noLines);
}

std::size_t TransliterationCut(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t q = text.size(); q-- > 1;) {
        if (IsContinuation(p[q])) {
            // After three continuation bytes a fourth belongs to no character
            // before it: it stands alone.
            if (q >= 3 && IsContinuation(p[q - 1]) && IsContinuation(p[q - 2]) && IsContinuation(p[q - 3]))
                return q;
            continue;
        }
        // A letter that a mark can compose stays with what follows it, which
        // may be a mark whose end is not in `text` yet.
        char32_t letter = 0;
        if (p[q] >= 0x80 && q >= BaseLetterSize &&
            DecodeMultiByte(p + q - BaseLetterSize, BaseLetterSize, letter) == BaseLetterSize &&
            std::ranges::any_of(DecomposedLetters, [letter](const DecomposedLetter& d) { return d.base == letter; }))
            continue;
        return q;
    }
    return 0;
}

char* TransliterateLinesInto(std::string_view lines, char* out, std::size_t& emptyNames)
{
    const auto* p = reinterpret_cast<const unsigned char*>(lines.data());
    return Walk<true>(p, p + lines.size(), out, emptyNames);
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
