#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "conversion/LatinFoldingTable.h"
#include "conversion/LogSink.h"
#include "conversion/NamingOptions.h"
#include "conversion/Transliteration.h"
#include "conversion/Utf8Decoding.h"

namespace {

// What one code point gives in a scheme, and which of the scheme's rules
// may change it, packed in one word so that the walk loads it at once: the
// output's bytes in the low half (in memory order), the flags above them,
// and the output's length in the top byte, one shift away.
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
        : bits_(std::bit_cast<std::uint32_t>(text) | (std::uint64_t{flags} << 32) | (std::uint64_t{size} << 56))
    {
    }

    std::uint8_t Size() const { return static_cast<std::uint8_t>(bits_ >> 56); }
    std::uint8_t Flags() const { return static_cast<std::uint8_t>(bits_ >> 32); }
    std::uint64_t Bits() const { return bits_; }
    std::array<char, 4> Text() const { return std::bit_cast<std::array<char, 4>>(static_cast<std::uint32_t>(bits_)); }
    char First() const { return Text()[0]; }
    void AddFlags(std::uint8_t flags) { bits_ |= std::uint64_t{flags} << 32; }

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

constexpr std::uint8_t RuleFlags = WordInitial | AfterLetter;

constexpr bool IsSeparatorChar(char c)
{
    return c == '_' || c == '-';
}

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

    // Calls f(cp, entry) for every code point the scheme names, and for
    // some that it does not.
    template <typename F>
    void ForEachEntry(F f) const
    {
        for (char32_t cp = 0; cp < low_.size(); ++cp)
            f(cp, low_[cp]);
        for (const auto& [cp, entry] : rest_)
            f(cp, entry);
    }

    // Whether a rule of the scheme writes a letter otherwise after cp.
    bool IsRuleLetter(char32_t cp) const
    {
        return std::ranges::any_of(scheme_.afterLetterRows,
                                   [cp](const AfterLetterRow& row) { return row.before == cp; });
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

// What the form of the next character may depend on of the characters
// before it: whether the form holds anything yet (in a text of lines, the
// line's form), whether a word goes on, the separator held back when
// squeezing (a separator that ends the form so far is written only when
// something follows it), the letter before when a rule of the scheme
// writes a letter otherwise after it, and the letter held back whose form
// hangs on the next character.
struct Before {
    bool formEmpty = true;
    bool inWord = false;
    char heldBack = 0;
    char32_t ruleLetter = 0;
    char32_t heldLetter = 0;

    bool operator==(const Before&) const = default;
};

// What a character writes in the form: what was held back before it, and
// its output, squeezed when asked; and the separator it holds back in
// turn.
struct Written {
    std::uint64_t text = 0;  // up to eight bytes, in memory order
    std::uint8_t size = 0;
    char heldBack = 0;

    void Add(char c) { text |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * size++); }

    // Writes it at w (always four bytes at least; the room is there) and
    // gives its end.
    char* WriteTo(char* w) const
    {
        const auto bytes = std::bit_cast<std::array<char, 8>>(text);
        std::memcpy(w, bytes.data(), 4);
        if (size > 4)
            std::memcpy(w + 4, bytes.data() + 4, size - 4U);
        return w + size;
    }

    // Writes its own bytes alone, where no room beyond them is promised: at
    // the end of a name, which may have had no byte to give it room.
    char* WriteLastTo(char* w) const
    {
        const auto bytes = std::bit_cast<std::array<char, 8>>(text);
        std::memcpy(w, bytes.data(), size);
        return w + size;
    }
};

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

// The output of cp where a rule of the scheme changes it by the
// characters before it.
Entry ByRule(const CompiledScheme& compiled, char32_t cp, Entry entry, const Before& before)
{
    const NamingScheme& scheme = compiled.Scheme();
    const std::uint8_t flags = entry.Flags();
    if ((flags & WordInitial) && !before.inWord)
        for (const WordInitialRow& row : scheme.wordInitialRows)
            if (row.codePoint == cp)
                return MakeEntry(row.output, flags);
    if (flags & AfterLetter)
        for (const AfterLetterRow& row : scheme.afterLetterRows)
            if (row.codePoint == cp && row.before == before.ruleLetter)
                return MakeEntry(row.output, flags);
    return entry;
}

// The output of `letter`, whose form hangs on the letter after it, before
// a character whose own output (before any rule) is `next`.
Entry HeldLetterForm(const CompiledScheme& compiled, char32_t letter, Entry next)
{
    for (const BeforeLetterRow& row : compiled.Scheme().beforeLetterRows)
        if (row.codePoint == letter && next.Size() > 0 && !(next.Flags() & Separator) &&
            row.nextBegins.find(next.First()) != std::string_view::npos)
            return MakeEntry(row.output, 0);
    return compiled.LookUp(letter);
}

// Calls f with every output cp may have, by a rule of the scheme or not.
template <typename F>
void ForEachForm(const CompiledScheme& compiled, char32_t cp, Entry entry, F f)
{
    f(entry);
    const NamingScheme& scheme = compiled.Scheme();
    for (const WordInitialRow& row : scheme.wordInitialRows)
        if (row.codePoint == cp)
            f(MakeEntry(row.output, entry.Flags()));
    for (const AfterLetterRow& row : scheme.afterLetterRows)
        if (row.codePoint == cp)
            f(MakeEntry(row.output, entry.Flags()));
}

// Where the block walk stands after a byte: a character ended, or a lead
// byte 0xD0 or 0xD1 of a two-byte letter is pending. Each has a row of 256
// steps, one for each byte.
enum Context : unsigned {
    AfterChar = 0,
    AfterD0 = 1,
    AfterD1 = 2,
};
constexpr unsigned ContextCount = 3;
constexpr unsigned StepsPerClass = ContextCount * 256;
constexpr char32_t CyrillicFirst = 0x400;

// The context after each byte, times 256: where its row of steps begins.
constexpr std::array<std::uint16_t, 256> NextRow = [] {
    std::array<std::uint16_t, 256> next{};
    next[0xD0] = AfterD0 * 256;
    next[0xD1] = AfterD1 * 256;
    return next;
}();

// A scheme's conversion with one separator, squeezed or not, of a name or
// of a text of lines, as the block walk (see Walk) takes it: what each byte
// gives after each context and each class of what stands before it (every
// Before the walk can reach, numbered), and the class after the byte, all
// found once by the rules the character walk follows.
class NamingWalk {
public:
    NamingWalk(const NamingScheme& scheme, char separator, bool squeeze, bool lines)
        : compiled_(scheme, separator)
        , squeeze_(squeeze)
        , lines_(lines)
    {
        FindClasses();
        BuildSteps();
    }

    const CompiledScheme& Compiled() const { return compiled_; }

    // What a character whose output is `e` (and its output before any rule
    // `raw`) writes in the form after `before`. A letter held back before
    // it is written first, in the form `raw` gives it; a letter whose form
    // hangs on the next character is held back itself. Squeezed, a
    // separator is dropped where it would begin the form or follow a
    // separator, and held back where it ends the output: it is written
    // before the next character's output, if any.
    Written Write(Entry raw, Entry e, const Before& before) const
    {
        std::string_view held;
        std::array<char, 4> heldText{};
        if (before.heldLetter != 0) {
            const Entry form = HeldLetterForm(compiled_, before.heldLetter, raw);
            heldText = form.Text();
            held = std::string_view(heldText.data(), form.Size());
        }
        const std::array<char, 4> own = e.Text();
        const std::string_view output(own.data(), e.Flags() & BeforeLetter ? 0 : e.Size());
        Written written;
        char heldSeparator = before.heldBack;
        bool afterSeparator = before.formEmpty || heldSeparator != 0;
        for (const std::string_view part : {held, output}) {
            for (const char c : part) {
                const bool isSeparator = squeeze_ && IsSeparatorChar(c);
                if (isSeparator && !afterSeparator) {
                    heldSeparator = c;
                } else if (!isSeparator) {
                    if (heldSeparator != 0)
                        written.Add(heldSeparator);
                    written.Add(c);
                    heldSeparator = 0;
                }
                afterSeparator = isSeparator;
            }
        }
        if (e.Flags() & BeforeLetter && heldSeparator != 0) {
            written.Add(heldSeparator);  // the letter held back, whatever its form, follows it
            heldSeparator = 0;
        }
        written.heldBack = heldSeparator;
        return written;
    }

    // The LF that ends a line's form after `before`, when that form is not
    // empty: a letter held back is written before it as before any
    // separator, and a separator held back is dropped.
    Written LineEnd(const Before& before) const
    {
        Written end = Write(compiled_.Low('\n'), Entry(), before);
        end.Add('\n');
        return end;
    }

    // What the end of a name writes after `before`: a letter held back, as
    // before any separator.
    Written NameEnd(const Before& before) const { return Write(compiled_.Low(0), Entry(), before); }

    // Where the walk stands after cp, whose output `entry` is written as
    // `written` after `before`.
    Before After(const Before& before, char32_t cp, Entry entry, const Written& written) const
    {
        Before after;
        after.heldLetter = (entry.Flags() & BeforeLetter) ? cp : 0;
        after.formEmpty = before.formEmpty && written.size == 0 && after.heldLetter == 0;
        after.inWord = (entry.Flags() & WordCharacter) != 0;
        after.heldBack = written.heldBack;
        after.ruleLetter = compiled_.IsRuleLetter(cp) ? cp : 0;
        return after;
    }

    // The walk holds a class as a word whose low six bits are the class's
    // number times ClassBits (a shift takes only the low six bits of its
    // count). The classes after a byte are packed in one word, ClassBits
    // for each class before it: shifting that word by the class held before
    // the byte gives the class held after it, one instruction on the walk's
    // chain from byte to byte.
    std::uint64_t ClassOf(const Before& before) const { return Held(Number(before)); }
    const Before& ClassAt(std::uint64_t held) const { return classes_[(held & 63) / ClassBits]; }

    // What the byte b gives after the context whose row begins at `row`,
    // in the class held as `held`; and the class after it, held.
    Entry Step(std::uint64_t held, unsigned row, unsigned char b) const
    {
        return steps_[(held & 63) * (StepsPerClass / ClassBits) + row + b];
    }
    std::uint64_t NextClass(std::uint64_t held, unsigned row, unsigned char b) const
    {
        return nextClasses_[row + b] >> (held & 63);
    }

private:
    static constexpr unsigned ClassBits = 6;
    static constexpr std::size_t MaxClasses = 64 / ClassBits;
    static_assert(StepsPerClass % ClassBits == 0);

    static std::uint64_t Held(std::size_t number) { return number * ClassBits; }
    std::size_t Number(const Before& before) const
    {
        return static_cast<std::size_t>(std::ranges::find(classes_, before) - classes_.begin());
    }

    // Every Before the walk reaches from the start, by any character in
    // any of its forms, and by a mark within a word, which writes a letter
    // held back and leaves the rest as it was. (A LF leads back to the
    // start.)
    void FindClasses()
    {
        classes_ = {Before{}};
        auto add = [this](const Before& after) {
            if (std::ranges::find(classes_, after) == classes_.end())
                classes_.push_back(after);
        };
        for (std::size_t i = 0; i < classes_.size(); ++i) {
            const Before before = classes_[i];
            compiled_.ForEachEntry([&](char32_t cp, Entry entry) {
                ForEachForm(compiled_, cp, entry,
                            [&](Entry form) { add(After(before, cp, entry, Write(entry, form, before))); });
            });
            Before afterMark = before;
            afterMark.heldLetter = 0;
            add(afterMark);
        }
        if (classes_.size() > MaxClasses)
            throw std::logic_error("a naming scheme's walk needs more classes than its table holds");
    }

    // ASCII and the two-byte block U+0400 to U+047F, its lead bytes giving
    // nothing until their second byte, go by the table; every other byte, a
    // CR, a LF that ends an empty form (an empty name, or a name that needs
    // a separator), and a character that writes more than four bytes with
    // what was held back before it go the long way.
    void BuildSteps()
    {
        const Entry longWay({}, 0, LongWay);
        steps_.fill(longWay);
        for (unsigned c = 0; c < classes_.size(); ++c) {
            const Before& before = classes_[c];
            auto set = [&](unsigned context, unsigned b, Entry step, const Before& after) {
                steps_[c * StepsPerClass + context * 256 + b] = step;
                nextClasses_[context * 256 + b] |= ClassOf(after) << Held(c);
            };
            auto setWritten = [&](unsigned context, unsigned b, const Written& written, const Before& after) {
                if (written.size <= 4)  // else what was held back and four letters
                    set(context, b,
                        Entry(std::bit_cast<std::array<char, 4>>(static_cast<std::uint32_t>(written.text)),
                              written.size, 0),
                        after);
            };
            auto setChar = [&](unsigned context, unsigned b, char32_t cp) {
                const Entry raw = compiled_.Low(cp);
                const Entry entry = raw.Flags() & RuleFlags ? ByRule(compiled_, cp, raw, before) : raw;
                const Written written = Write(raw, entry, before);
                setWritten(context, b, written, After(before, cp, entry, written));
            };
            for (unsigned b = 0; b < 0x80; ++b)
                if (!lines_ || (b != '\n' && b != '\r'))
                    setChar(AfterChar, b, b);
            if (lines_ && !before.formEmpty)
                setWritten(AfterChar, '\n', LineEnd(before), Before{});
            set(AfterChar, 0xD0, Entry(), before);
            set(AfterChar, 0xD1, Entry(), before);
            for (const unsigned context : {AfterD0, AfterD1})
                for (unsigned b = 0x80; b < 0xC0; ++b)
                    setChar(context, b, CyrillicFirst + ((context - AfterD0) << 6) + (b & 0x3F));
        }
    }

    CompiledScheme compiled_;
    bool squeeze_;
    bool lines_;
    std::vector<Before> classes_;
    std::array<Entry, MaxClasses * StepsPerClass> steps_;
    std::array<std::uint64_t, StepsPerClass> nextClasses_{};
};

const NamingWalk& WalkFor(const NamingScheme& scheme, char separator, bool squeeze, bool lines)
{
    // Built on first use, for each scheme and options.
    struct Slot {
        std::once_flag built;
        std::unique_ptr<const NamingWalk> walk;
    };
    static std::vector<Slot> slots(NamingSchemes().size() * 8);
    const auto schemeIndex = static_cast<std::size_t>(&scheme - NamingSchemes().data());
    Slot& slot = slots[schemeIndex * 8 + (separator == '-' ? 4 : 0) + (squeeze ? 2 : 0) + (lines ? 1 : 0)];
    std::call_once(slot.built,
                   [&] { slot.walk = std::make_unique<const NamingWalk>(scheme, separator, squeeze, lines); });
    return *slot.walk;
}

// One character at p (with the mark that composes it) converted the long
// way, every rule of the scheme applied, at w.
void CharacterStep(const NamingWalk& walk, const unsigned char*& p, const unsigned char* end, char*& w, Before& before)
{
    const CompiledScheme& compiled = walk.Compiled();
    const Decoded decoded = Decode(compiled, p, end);
    p += decoded.used;
    if (IsCombiningMark(decoded.cp) && before.inWord && compiled.Scheme().foldsLatin) {
        // An accent on the letter before it: it writes only a letter held
        // back, in the form the accent gives it.
        w = walk.Write(decoded.entry, Entry(), before).WriteTo(w);
        before.heldLetter = 0;
        return;
    }
    Entry entry = decoded.entry;
    if (entry.Flags() & RuleFlags)
        entry = ByRule(compiled, decoded.cp, entry, before);
    const Written written = walk.Write(decoded.entry, entry, before);
    w = written.WriteTo(w);
    before = walk.After(before, decoded.cp, entry, written);
}

// A point the block walk may go on from: the next byte, where the output
// goes on, the row of the context there and the class of what stands
// before it.
struct Position {
    const unsigned char* p;
    char* w;
    unsigned row;
    std::uint64_t c;  // held as NamingWalk::ClassOf gives it
};

// Steps `at` past one byte by the tables; gives the step.
inline Entry StepByte(const NamingWalk& walk, Position& at)
{
    const unsigned char b = *at.p++;
    const Entry step = walk.Step(at.c, at.row, b);
    at.w = step.WriteTo(at.w);
    at.c = walk.NextClass(at.c, at.row, b);
    at.row = NextRow[b];
    return step;
}

// Steps `at` past the next n bytes by the tables, one lookup each and no
// branch: true, or false (and `at` as it was) when one of them needs the
// long way.
inline bool StepBytes(const NamingWalk& walk, Position& at, std::size_t n)
{
    Position next = at;
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < n; ++i)
        seen |= StepByte(walk, next).Bits();
    if (Entry::FromBits(seen).Flags() & LongWay)
        return false;
    at = next;
    return true;
}

// Where the long way begins for the first byte from `from` on that the
// tables leave to it: at that byte's character, or at the letter before
// it when the byte begins a combining mark that may compose that letter.
// `known` is false when that letter may have begun before `from`.
struct LongWayStart {
    Position at;
    const unsigned char* byte;
    bool known;
};

LongWayStart FindLongWay(const NamingWalk& walk, const Position& from)
{
    Position at = from;
    while (!(walk.Step(at.c, at.row, *at.p).Flags() & LongWay))
        StepByte(walk, at);
    const unsigned char* const byte = at.p;
    if (at.row != AfterChar) {
        --at.p;  // the lead byte before gave nothing yet
        at.row = AfterChar;
        return {at, byte, true};
    }
    // The marks of U+0300 to U+036F begin with 0xCC or 0xCD; a letter they
    // compose is two bytes long, here a lead byte and a continuation byte
    // the tables took.
    if ((*byte & 0xFE) != 0xCC)
        return {at, byte, true};
    if (byte - from.p < 2)
        return {at, byte, false};
    const unsigned char* const letter = byte - 2;
    if (letter[1] < 0x80 ||
        !(walk.Compiled().Low(((letter[0] & 0x1FU) << 6) | (letter[1] & 0x3FU)).Flags() & ComposeBase))
        return {at, byte, true};
    for (at = from; at.p < letter;)
        StepByte(walk, at);
    return {at, byte, true};
}

constexpr std::size_t BlockSize = 8;

// What the walk writes: a name's letters alone, its form, or the forms of
// a text of names, each ended by a LF.
enum class WalkOf { Letters, Name, Lines };

// Converts [begin, end) at `out`, which has room for MaxTransliterationSize
// bytes of it; gives the end of what it wrote. A name's form, unlike its
// letters, is never empty unless the name is: one separator stands where
// its letters are none. In lines mode a LF ends a name and is copied, a CR
// before it is dropped, and each empty name adds one to `emptyNames`.
//
// Almost every byte of a real name is ASCII or half of a Cyrillic letter,
// and what such a byte gives depends only on the byte, on whether the byte
// before was a lead byte, and on the class of what stands before it (see
// Before): a block of bytes is converted by one lookup each, with no
// branch, and the class after each byte is one shift away. Where a byte in
// it needs more (another character, a mark, a line break that needs a
// separator or a count),
// what the bytes before it gave is kept and that character alone (with
// the letter before it, when it is a mark that composes that letter) goes
// the long way, from the class it stands in.
template <WalkOf Of>
char* Walk(const NamingWalk& walk, const unsigned char* const begin, const unsigned char* const end, char* const out,
           std::size_t& emptyNames)
{
    constexpr bool Lines = Of == WalkOf::Lines;
    const char separator = walk.Compiled().SeparatorChar();
    auto nameEmpty = [&](const unsigned char* p) { return p == begin || (Lines && p[-1] == '\n'); };

    // One character, or a line break, the long way.
    auto longWay = [&](const unsigned char*& p, char*& w, Before& before) {
        if (Lines && (*p == '\n' || (*p == '\r' && p + 1 < end && p[1] == '\n'))) {
            if (before.formEmpty && !nameEmpty(p))
                *w++ = separator;
            emptyNames += nameEmpty(p) ? 1 : 0;
            w = walk.LineEnd(before).WriteTo(w);
            p += *p == '\r' ? 2 : 1;
            before = {};
            return;
        }
        CharacterStep(walk, p, end, w, before);
    };

    Position at{begin, out, AfterChar, walk.ClassOf(Before{})};
    Position resumed = at;  // where the long way ended last
    while (at.p < end) {
        const auto left = static_cast<std::size_t>(end - at.p);
        if (left > BlockSize ? StepBytes(walk, at, BlockSize) : StepBytes(walk, at, left))
            continue;
        LongWayStart start = FindLongWay(walk, at);
        if (!start.known)
            start = FindLongWay(walk, resumed);
        const unsigned char* p = start.at.p;
        char* w = start.at.w;
        Before before = walk.ClassAt(start.at.c);
        while (p <= start.byte)
            longWay(p, w, before);
        at = {p, w, AfterChar, walk.ClassOf(before)};
        resumed = at;
    }
    // A lead byte at the end stands alone.
    const unsigned char* p = at.p;
    char* w = at.w;
    Before before = walk.ClassAt(at.c);
    if (at.row != AfterChar) {
        --p;
        longWay(p, w, before);
    }
    w = walk.NameEnd(before).WriteLastTo(w);
    if (Of != WalkOf::Letters && before.formEmpty && !nameEmpty(end))
        *w++ = separator;
    return w;
}

template <WalkOf Of>
char* WalkText(std::string_view text, const NamingWalk& walk, char* w, std::size_t& emptyNames)
{
    const auto* const p = reinterpret_cast<const unsigned char*>(text.data());
    return Walk<Of>(walk, p, p + text.size(), w, emptyNames);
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
    char* const end =
        WalkText<WalkOf::Letters>(name, WalkFor(scheme, separator, false, false), out.data() + start, noLines);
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
    std::size_t noLines = 0;
    char* const end = WalkText<WalkOf::Name>(name, WalkFor(*options.scheme, options.separator, options.squeeze, false),
                                             out.data() + start, noLines);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char* NameFormLinesInto(std::string_view lines, char* out, std::size_t& emptyNames, const NamingOptions& options)
{
    if (IsDefaultNaming(options))
        return TransliterateLinesInto(lines, out, emptyNames);
    return WalkText<WalkOf::Lines>(lines, WalkFor(*options.scheme, options.separator, options.squeeze, true), out,
                                   emptyNames);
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
