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
    Entry(std::array<char, 4> text, std::uint8_t size, std::uint8_t flags)
        : bits_(std::bit_cast<std::uint32_t>(text) | (std::uint64_t{size} << 32) | (std::uint64_t{flags} << 40))
    {
    }

    std::uint8_t Size() const { return static_cast<std::uint8_t>(bits_ >> 32); }
    std::uint8_t Flags() const { return static_cast<std::uint8_t>(bits_ >> 40); }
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

    const NamingScheme& Scheme() const { return scheme_; }
    char SeparatorChar() const { return separator_; }

private:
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

// Runs of "_" and "-" in [begin, end) become their first character, and
// none stands at either end. Gives the new end.
char* Squeeze(char* begin, char* end)
{
    char* w = begin;
    for (char* r = begin; r < end; ++r) {
        if (IsSeparatorChar(*r) && (w == begin || IsSeparatorChar(w[-1])))
            continue;
        *w++ = *r;
    }
    if (w > begin && IsSeparatorChar(w[-1]))
        --w;
    return w;
}

// The scheme's letters of `name` written at w, which has room for
// MaxTransliterationSize(name.size()) bytes; gives their end.
char* SchemeLettersInto(std::string_view name, const CompiledScheme& compiled, char* w)
{
    const NamingScheme& scheme = compiled.Scheme();
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const auto* const end = p + name.size();
    bool inWord = false;
    char32_t before = 0;
    while (p < end) {
        // ASCII and the two-byte Russian letters, almost every byte of a real
        // name, are looked up at once; the rest is decoded in full.
        char32_t cp = *p;
        Entry entry;
        if (cp < 0x80) {
            entry = compiled.Low(cp);
            ++p;
        } else if ((cp == 0xD0 || cp == 0xD1) && p + 1 < end && IsContinuation(p[1])) {
            cp = ((cp & 0x1F) << 6) | (p[1] & 0x3F);
            entry = compiled.Low(cp);
            p += 2;
        } else {
            const Decoded decoded = Decode(compiled, p, end);
            p += decoded.used;
            if (IsCombiningMark(decoded.cp) && inWord && scheme.foldsLatin)
                continue;  // an accent on the letter before it
            cp = decoded.cp;
            entry = decoded.entry;
        }
        // The marks of U+0300 to U+036F begin with 0xCC or 0xCD: the byte
        // after a letter is looked at first, as it is almost never one.
        if (p < end && (*p & 0xFE) == 0xCC && (entry.Flags() & ComposeBase)) {
            const Decoded composed = Compose(compiled, entry, cp, p, end);
            p += composed.used;
            cp = composed.cp;
            entry = composed.entry;
        }
        if (entry.Flags() & RuleFlags)
            entry = ByRule(compiled, cp, entry, !inWord, before, p, end);
        w = entry.WriteTo(w);
        inWord = entry.Flags() & WordCharacter;
        before = cp;
    }
    return w;
}

// The form of one name at w: its letters, squeezed if asked, and one
// separator where that leaves nothing of a name that is not empty. Gives
// its end.
char* NameFormInto(std::string_view name, const CompiledScheme& compiled, bool squeeze, char* w)
{
    char* const start = w;
    w = SchemeLettersInto(name, compiled, w);
    if (squeeze)
        w = Squeeze(start, w);
    if (w == start && !name.empty())
        *w++ = compiled.SeparatorChar();
    return w;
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
    char* const end = SchemeLettersInto(name, Compiled(scheme, separator), out.data() + start);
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
    char* const end =
        NameFormInto(name, Compiled(*options.scheme, options.separator), options.squeeze, out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char* NameFormLinesInto(std::string_view lines, char* out, std::size_t& emptyNames, const NamingOptions& options)
{
    if (IsDefaultNaming(options))
        return TransliterateLinesInto(lines, out, emptyNames);
    const CompiledScheme& compiled = Compiled(*options.scheme, options.separator);
    while (!lines.empty()) {
        const std::size_t lf = lines.find('\n');
        std::string_view name = lines.substr(0, lf);
        const bool ended = lf != std::string_view::npos;
        if (ended && name.ends_with('\r'))
            name.remove_suffix(1);
        if (name.empty() && ended)
            ++emptyNames;
        out = NameFormInto(name, compiled, options.squeeze, out);
        if (!ended)
            break;
        *out++ = '\n';
        lines.remove_prefix(lf + 1);
    }
    return out;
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
