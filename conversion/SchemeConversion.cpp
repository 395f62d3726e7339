#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "conversion/LatinFoldingTable.h"
#include "conversion/LogSink.h"
#include "conversion/NamingOptions.h"
#include "conversion/Transliteration.h"
#include "conversion/Utf8Decoding.h"

namespace {

// What one code point gives in a scheme, and which of the scheme's rules
// may change it, packed in one word so that the walk loads it at once: the
// output's bytes in the low half (in memory order), their number above
// them, and the flags above that.
class Entry {
public:
    Entry() = default;
    static Entry FromBits(std::uint64_t bits)
    {
        Entry e;
        e.bits_ = bits;
        return e;
    }
    Entry(std::array<char, 4> text, std::uint8_t size, std::uint8_t flags)
        : bits_(std::bit_cast<std::uint32_t>(text) | (std::uint64_t{size} << 32) | (std::uint64_t{flags} << 40))
    {
    }

    std::uint8_t Size() const { return static_cast<std::uint8_t>(bits_ >> 32); }
    std::uint8_t Flags() const { return static_cast<std::uint8_t>(bits_ >> 40); }
    std::uint64_t Bits() const { return bits_; }
    char First() const { return std::bit_cast<std::array<char, 4>>(static_cast<std::uint32_t>(bits_))[0]; }
    void AddFlags(std::uint8_t flags) { bits_ |= std::uint64_t{flags} << 40; }

    // Writes the output at w (always four bytes; the room is there) and
    // gives its end.
    char* WriteTo(char* w) const
    {
        const auto text = static_cast<std::uint32_t>(bits_);
        std::memcpy(w, &text, sizeof text);
        return w + Size();
    }

private:
    std::uint64_t bits_ = 0;
};

enum EntryFlag : std::uint8_t {
    WordCharacter = 1,  // a letter, or a mark within a word: no word starts after it
    Separator = 2,      // the scheme does not name it
    WordInitial = 4,    // written otherwise at the start of a word
    AfterLetter = 8,    // written otherwise after a certain letter
    BeforeLetter = 16,  // written otherwise before certain letters
    ComposeBase = 32,   // a combining mark after it may compose another letter
    LongWay = 64,       // a byte the block walk leaves to the character walk
};

constexpr char32_t FirstCombiningMark = 0x300;
constexpr char32_t LastCombiningMark = 0x36F;

constexpr bool IsCombiningMark(char32_t cp)
{
    return cp >= FirstCombiningMark && cp <= LastCombiningMark;
}

// The output as the standard writes it, lower-cased and without the marks
// ("'" and "`") no URL-safe name holds.
Entry MakeEntry(std::string_view written, std::uint8_t flags)
{
    std::array<char, 4> text{};
    std::uint8_t size = 0;
    for (const char c : written) {
        if (c == '\'' || c == '`')
            continue;
        text[size++] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return Entry(text, size, flags);
}

// A letter, or a mark standing for one: anything the standard writes with
// letters or marks, or drops.
bool IsWordOutput(std::string_view written)
{
    return written.empty() || std::ranges::any_of(written, [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'' || c == '`';
           });
}

constexpr std::uint8_t RuleFlags = WordInitial | AfterLetter | BeforeLetter;

// Where the block walk stands after a byte: a character ended (in a name,
// or in a text of lines, where a LF ends a name), a LF just ended one, or a
// lead byte 0xD0 or 0xD1 of a two-byte letter is pending.
enum Context : unsigned {
    AfterChar = 0,
    AfterD0 = 1,
    AfterD1 = 2,
    LineAfterChar = 3,  // the line's form has begun: a LF ends it as it is
    LineStart = 4,      // the line's form is empty: a LF needs the long way
};
constexpr unsigned ContextCount = 5;
constexpr char32_t CyrillicFirst = 0x400;

constexpr bool IsPending(unsigned row)
{
    return row == AfterD0 * 256 || row == AfterD1 * 256;
}

// The context after each byte, times 256: where its row of steps begins.
template <bool Lines>
constexpr std::array<std::uint16_t, 256> NextRow = [] {
    std::array<std::uint16_t, 256> next{};
    next.fill((Lines ? LineAfterChar : AfterChar) * 256);
    next[0xD0] = AfterD0 * 256;
    next[0xD1] = AfterD1 * 256;
    if (Lines)
        next['\n'] = LineStart * 256;
    return next;
}();

// A scheme's rows laid out for lookup, with one separator: the code points
// below U+0500 (ASCII, Latin, Cyrillic) directly, the rest searched.
class CompiledScheme {
public:
    CompiledScheme(const NamingScheme& scheme, char separatorChar)
        : scheme_(scheme)
        , separator_(separatorChar)
    {
        const Entry separator = MakeEntry(std::string_view(&separatorChar, 1), Separator);
        low_.fill(separator);
        for (char c = '0'; c <= '9'; ++c)
            low_[static_cast<unsigned char>(c)] = MakeEntry(std::string_view(&c, 1), 0);
        for (char c = 'A'; c <= 'Z'; ++c)
            low_[static_cast<unsigned char>(c)] = MakeEntry(std::string_view(&c, 1), WordCharacter);
        for (char c = 'a'; c <= 'z'; ++c)
            low_[static_cast<unsigned char>(c)] = MakeEntry(std::string_view(&c, 1), WordCharacter);
        low_['_'] = MakeEntry("_", 0);
        low_['-'] = MakeEntry("-", 0);
        if (scheme.foldsLatin)
            for (const TransliterationRow& row : LatinFoldingRows)
                Set(row.codePoint, MakeEntry(row.output, WordCharacter));
        for (const TransliterationRow& row : scheme.rows)
            Set(row.codePoint, MakeEntry(row.output, IsWordOutput(row.output) ? WordCharacter : 0));
        for (const WordInitialRow& row : scheme.wordInitialRows)
            Mark(row.codePoint, WordInitial);
        for (const AfterLetterRow& row : scheme.afterLetterRows)
            Mark(row.codePoint, AfterLetter);
        for (const BeforeLetterRow& row : scheme.beforeLetterRows)
            Mark(row.codePoint, BeforeLetter);
        for (const DecomposedLetter& letter : scheme.decomposedLetters)
            Mark(letter.base, ComposeBase);
        std::ranges::sort(rest_, {}, &std::pair<char32_t, Entry>::first);
        BuildSteps();
    }

    // A code point below U+0500.
    Entry Low(char32_t cp) const { return low_[cp]; }

    Entry LookUp(char32_t cp) const
    {
        if (cp < low_.size())
            return low_[cp];
        const auto found = std::ranges::lower_bound(rest_, cp, {}, &std::pair<char32_t, Entry>::first);
        return found != rest_.end() && found->first == cp ? found->second : low_[0];
    }

    // What the byte b gives in the block walk (see Walk) after the bytes
    // that leave it in the context whose row begins at `row`.
    Entry Step(unsigned row, unsigned char b) const { return steps_[row + b]; }

    const NamingScheme& Scheme() const { return scheme_; }
    char SeparatorChar() const { return separator_; }

private:
    // ASCII and the two-byte block U+0400 to U+047F, its lead bytes giving
    // nothing until their second byte; every other byte, the letters a rule
    // changes or that give nothing (a line of them needs one separator), and
    // the line breaks but a LF that ends a begun form go the long way.
    void BuildSteps()
    {
        const Entry longWay({}, 0, LongWay);
        steps_.fill(longWay);
        for (const unsigned context : {AfterChar, LineAfterChar, LineStart}) {
            for (unsigned b = 0; b < 0x80; ++b)
                steps_[context * 256 + b] = b == '\n' || b == '\r' || low_[b].Size() == 0 ? longWay : low_[b];
            steps_[context * 256 + 0xD0] = Entry();
            steps_[context * 256 + 0xD1] = Entry();
        }
        steps_[LineAfterChar * 256 + '\n'] = MakeEntry("\n", 0);
        for (const unsigned context : {AfterD0, AfterD1})
            for (unsigned b = 0x80; b < 0xC0; ++b) {
                const Entry e = low_[CyrillicFirst + ((context - AfterD0) << 6) + (b & 0x3F)];
                steps_[context * 256 + b] = (e.Flags() & RuleFlags) || e.Size() == 0 ? longWay : e;
            }
    }

    Entry* Find(char32_t cp)
    {
        if (cp < low_.size())
            return &low_[cp];
        for (auto& [point, entry] : rest_)
            if (point == cp)
                return &entry;
        return nullptr;
    }

    void Set(char32_t cp, const Entry& entry)
    {
        if (Entry* e = Find(cp))
            *e = entry;
        else
            rest_.emplace_back(cp, entry);
    }

    void Mark(char32_t cp, std::uint8_t flag)
    {
        if (Entry* e = Find(cp))
            e->AddFlags(flag);
    }

    const NamingScheme& scheme_;
    char separator_;
    std::array<Entry, 0x500> low_;
    std::vector<std::pair<char32_t, Entry>> rest_;
    std::array<Entry, ContextCount * 256> steps_;
};

const CompiledScheme& Compiled(const NamingScheme& scheme, char separator)
{
    // Built once for each scheme and separator, on first use.
    static const auto compiled = [] {
        std::vector<std::unique_ptr<CompiledScheme>> all;
        for (const NamingScheme& s : NamingSchemes())
            for (const char c : {'_', '-'})
                all.push_back(std::make_unique<CompiledScheme>(s, c));
        return all;
    }();
    for (const auto& c : compiled)
        if (&c->Scheme() == &scheme && c->SeparatorChar() == separator)
            return *c;
    static const CompiledScheme other(scheme, separator);  // neither of those: a test's own
    return other;
}

// One code point read: what it gives, and the bytes it took.
struct Decoded {
    Entry entry;
    char32_t cp = 0;
    std::size_t used = 0;
};

// The letter `letter`, a base of a decomposed letter, with the mark at p
// that composes it: the composed letter, `used` the mark's length; or
// `letter` as it was, `used` 0.
Decoded Compose(const CompiledScheme& compiled, Entry entry, char32_t letter, const unsigned char* p,
                const unsigned char* end)
{
    char32_t mark = 0;
    const std::size_t markLen = p < end ? DecodeMultiByte(p, static_cast<std::size_t>(end - p), mark) : 0;
    if (markLen != 0)
        for (const DecomposedLetter& d : compiled.Scheme().decomposedLetters)
            if (d.base == letter && d.mark == mark)
                return {compiled.LookUp(d.composed), d.composed, markLen};
    return {entry, letter, 0};
}

// The code point at p, decoded in full, with the combining mark that
// composes it into a letter of the scheme. A byte that is not UTF-8 stands
// alone and gives one separator, its code point NotUtf8.
constexpr char32_t NotUtf8 = 0xFFFFFFFF;

Decoded Decode(const CompiledScheme& compiled, const unsigned char* p, const unsigned char* end)
{
    char32_t cp = p[0];
    std::size_t used = 1;
    if (cp >= 0x80) {
        used = DecodeMultiByte(p, static_cast<std::size_t>(end - p), cp);
        if (used == 0)
            return {compiled.Low(0), NotUtf8, 1};
    }
    const Entry entry = compiled.LookUp(cp);
    if (!(entry.Flags() & ComposeBase))
        return {entry, cp, used};
    Decoded composed = Compose(compiled, entry, cp, p + used, end);
    composed.used += used;
    return composed;
}

// The output of cp where a rule of the scheme changes it.
Entry ByRule(const CompiledScheme& compiled, char32_t cp, Entry entry, bool wordStart, char32_t before,
             const unsigned char* next, const unsigned char* end)
{
    const NamingScheme& scheme = compiled.Scheme();
    const std::uint8_t flags = entry.Flags();
    if ((flags & WordInitial) && wordStart)
        for (const WordInitialRow& row : scheme.wordInitialRows)
            if (row.codePoint == cp)
                return MakeEntry(row.output, flags);
    if (flags & AfterLetter)
        for (const AfterLetterRow& row : scheme.afterLetterRows)
            if (row.codePoint == cp && row.before == before)
                return MakeEntry(row.output, flags);
    if ((flags & BeforeLetter) && next < end) {
        const Entry nextEntry = Decode(compiled, next, end).entry;
        for (const BeforeLetterRow& row : scheme.beforeLetterRows)
            if (row.codePoint == cp && nextEntry.Size() > 0 && !(nextEntry.Flags() & Separator) &&
                row.nextBegins.find(nextEntry.First()) != std::string_view::npos)
                return MakeEntry(row.output, flags);
    }
    return entry;
}

constexpr bool IsSeparatorChar(char c)
{
    return c == '_' || c == '-';
}

// In each line of [begin, end) (a LF ends one): runs of "_" and "-" become
// their first character, none stands at either end, and a line of them
// only becomes one `separator`. Gives the new end.
char* Squeeze(char* begin, char* end, char separator)
{
    char* w = begin;
    char* lineOut = begin;  // where the line's squeezed form begins
    char* lineIn = begin;   // and where the line began
    auto endLine = [&](const char* r) {
        if (w > lineOut && IsSeparatorChar(w[-1]))
            --w;
        if (w == lineOut && r > lineIn)
            *w++ = separator;
    };
    // A separator is dropped exactly when the character before it in its
    // line was one too (kept or dropped), or when it begins the line: every
    // character is written, and the end moves past the kept ones only.
    bool afterSeparator = true;
    for (char* r = begin; r < end; ++r) {
        if (*r == '\n') {
            endLine(r);
            *w++ = '\n';
            lineOut = w;
            lineIn = r + 1;
            afterSeparator = true;
            continue;
        }
        const bool isSeparator = IsSeparatorChar(*r);
        *w = *r;
        w += !(isSeparator && afterSeparator);
        afterSeparator = isSeparator;
    }
    endLine(end);
    return w;
}

// What the character before stands for in the scheme's rules: whether it
// was a word character, and which it was.
struct WalkState {
    bool inWord = false;
    char32_t before = 0;
};

// One character at p (with the mark that composes it) converted the long
// way, every rule of the scheme applied, at w.
void CharacterStep(const CompiledScheme& compiled, const unsigned char*& p, const unsigned char* end, char*& w,
                   WalkState& state)
{
    const Decoded decoded = Decode(compiled, p, end);
    p += decoded.used;
    if (IsCombiningMark(decoded.cp) && state.inWord && compiled.Scheme().foldsLatin)
        return;  // an accent on the letter before it
    Entry entry = decoded.entry;
    if (entry.Flags() & RuleFlags)
        entry = ByRule(compiled, decoded.cp, entry, !state.inWord, state.before, p, end);
    w = entry.WriteTo(w);
    state = {(entry.Flags() & WordCharacter) != 0, decoded.cp};
}

constexpr std::size_t BlockSize = 8;

// What the walk writes: a name's letters alone, its form, or the forms of
// a text of names, each ended by a LF.
enum class WalkOf { Letters, Name, Lines };

// Converts [begin, end) at w, which has room for MaxTransliterationSize
// bytes of it; gives the end of what it wrote. A name's form, unlike its
// letters, is never empty unless the name is: one separator stands where
// its letters are none; squeezing comes after the walk. In lines mode a LF
// ends a name and is copied, a CR before it is dropped, and each empty name
// adds one to `emptyNames`.
//
// Almost every byte of a real name is ASCII or half of a Russian letter,
// and what such a byte gives depends only on the byte and on the byte
// before it: a block of bytes is converted by one lookup each, with no
// branch, and where a byte in it needs more (another character, a letter a
// rule changes or that gives nothing, a mark, a line break that needs a
// separator or a count), what the bytes before it gave is kept and that
// character alone goes the long way. The state the long way needs is that of the character before
// it: the one the long way took last, or else a plain one, read back from
// its bytes. In lines mode a form is empty exactly when nothing or a LF
// stands before its end.
template <WalkOf Of>
char* Walk(const CompiledScheme& compiled, const unsigned char* const begin, const unsigned char* const end, char* w,
           std::size_t& emptyNames)
{
    constexpr bool Lines = Of == WalkOf::Lines;
    constexpr auto& Next = NextRow<Lines>;
    const char* const outBegin = w;
    const unsigned char* p = begin;
    const unsigned char* longWayEnd = begin;  // where the long way stopped last
    WalkState longWayState;                   // and the state it left there

    auto formEmpty = [&] { return w == outBegin || (Lines && w[-1] == '\n'); };
    auto nameEmpty = [&] { return p == begin || (Lines && p[-1] == '\n'); };

    auto longWay = [&] {
        if (Lines && (*p == '\n' || (*p == '\r' && p + 1 < end && p[1] == '\n'))) {
            if (formEmpty()) {
                if (nameEmpty())
                    ++emptyNames;
                else
                    *w++ = compiled.SeparatorChar();
            }
            p += *p == '\r' ? 2 : 1;
            *w++ = '\n';
            longWayEnd = p;
            longWayState = {};
            return;
        }
        if (p != longWayEnd) {
            // A mark that composes the two-byte letter before it takes that
            // letter back. The marks of U+0300 to U+036F begin with 0xCC or
            // 0xCD.
            if ((*p & 0xFE) == 0xCC && p[-1] >= 0x80) {
                const char32_t letter = ((p[-2] & 0x1FU) << 6) | (p[-1] & 0x3FU);
                const Entry entry = compiled.Low(letter);
                if ((entry.Flags() & ComposeBase) && Compose(compiled, entry, letter, p, end).used != 0) {
                    w -= entry.Size();
                    p -= 2;
                }
            }
            if (p != longWayEnd) {
                const char32_t cp = p[-1] < 0x80 ? p[-1] : ((p[-2] & 0x1FU) << 6) | (p[-1] & 0x3FU);
                longWayState = {(compiled.Low(cp).Flags() & WordCharacter) != 0, cp};
            }
        }
        CharacterStep(compiled, p, end, w, longWayState);
        longWayEnd = p;
    };
    auto rowAfterLongWay = [&]() -> unsigned {
        if (!Lines)
            return AfterChar * 256;
        return (formEmpty() ? LineStart : LineAfterChar) * 256;
    };

    unsigned row = (Lines ? LineStart : AfterChar) * 256;
    while (static_cast<std::size_t>(end - p) > BlockSize) {
        std::array<char*, BlockSize> outAt;
        unsigned next = row;
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < BlockSize; ++i) {
            const unsigned char b = p[i];
            outAt[i] = w;
            const Entry step = compiled.Step(next, b);
            w = step.WriteTo(w);
            seen |= step.Bits();
            next = Next[b];
        }
        if (!(Entry::FromBits(seen).Flags() & LongWay)) {
            p += BlockSize;
            row = next;
            continue;
        }
        // What the bytes before the first that goes the long way gave stays.
        std::size_t first = 0;
        for (next = row; !(compiled.Step(next, p[first]).Flags() & LongWay); ++first)
            next = Next[p[first]];
        w = outAt[first];
        row = next;
        p += first;
        if (IsPending(row))
            --p;  // the lead byte before gave nothing yet: its character goes the long way
        longWay();
        row = rowAfterLongWay();
    }
    // The last bytes one at a time, which ends a lead byte left over at the end.
    while (p < end) {
        const Entry step = compiled.Step(row, *p);
        if (step.Flags() & LongWay) {
            if (IsPending(row))
                --p;
            longWay();
            row = rowAfterLongWay();
            continue;
        }
        w = step.WriteTo(w);
        row = Next[*p++];
    }
    if (IsPending(row)) {
        --p;
        longWay();
    }
    if (Of != WalkOf::Letters && formEmpty() && !nameEmpty())
        *w++ = compiled.SeparatorChar();
    return w;
}

template <WalkOf Of>
char* WalkText(std::string_view text, const CompiledScheme& compiled, char* w, std::size_t& emptyNames)
{
    const auto* const p = reinterpret_cast<const unsigned char*>(text.data());
    return Walk<Of>(compiled, p, p + text.size(), w, emptyNames);
}

}  // namespace

bool IsDefaultNaming(const NamingOptions& options)
{
    return options.scheme == &KalvorinScheme() && options.separator == '_' && !options.squeeze;
}

void AppendSchemeLetters(std::string_view name, const NamingScheme& scheme, char separator, std::string& out)
{
    const std::size_t start = out.size();
    out.resize(start + MaxTransliterationSize(name.size()));
    std::size_t noLines = 0;
    char* const end = WalkText<WalkOf::Letters>(name, Compiled(scheme, separator), out.data() + start, noLines);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void AppendNameForm(std::string_view name, const NamingOptions& options, std::string& out)
{
    if (IsDefaultNaming(options)) {
        AppendTransliteration(name, out);
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + MaxTransliterationSize(name.size()));
    const CompiledScheme& compiled = Compiled(*options.scheme, options.separator);
    std::size_t noLines = 0;
    char* end = WalkText<WalkOf::Name>(name, compiled, out.data() + start, noLines);
    if (options.squeeze)
        end = Squeeze(out.data() + start, end, compiled.SeparatorChar());
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char* NameFormLinesInto(std::string_view lines, char* out, std::size_t& emptyNames, const NamingOptions& options)
{
    if (IsDefaultNaming(options))
        return TransliterateLinesInto(lines, out, emptyNames);
    const CompiledScheme& compiled = Compiled(*options.scheme, options.separator);
    char* const end = WalkText<WalkOf::Lines>(lines, compiled, out, emptyNames);
    return options.squeeze ? Squeeze(out, end, compiled.SeparatorChar()) : end;
}

bool ConvertName(std::string_view sname, std::string& result, LogSink& log, const NamingOptions& options)
{
    if (sname.empty()) {
        log.AddToLog(std::string(EmptyNameLine));
        return false;
    }
    result.clear();
    AppendNameForm(sname, options, result);
    return true;
}
