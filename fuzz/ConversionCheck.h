#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/LogSink.h"
#include "conversion/Transliteration.h"
#include "conversion/TransliterationTable.h"
#include "fuzz/ShownBytes.h"
#include "fuzz/Utf8Units.h"

// What the conversion of one name keeps, whatever bytes the name holds.
// A unit is a code point or a byte that is not part of well-formed UTF-8.
// - An empty name fails with its log line and leaves the result alone;
//   every other name converts and logs nothing.
// - The result holds only "a"-"z", "0"-"9", "_" and "-".
// - Every unit gives one to four characters, except that И or и followed by
//   a combining breve gives the one letter "j" for its two units (Е or е
//   with a diaeresis gives "jo", two for two). So the length lies between
//   the number of units less those pairs, and four times the units.
// - The result is what a plain walk over the table's rows gives.
// - Upper-casing or lower-casing the name's ASCII and Russian letters, or
//   writing its Й, й, Ё, ё composed or decomposed, changes nothing.

namespace conversion_check {

// The lines the conversion writes, kept in order.
class LoggedLines : public LogSink {
public:
    void AddToLog(std::string line) override { lines.push_back(std::move(line)); }
    std::vector<std::string> lines;
};

inline char32_t UpperCase(char32_t c)
{
    if ((c >= U'a' && c <= U'z') || (c >= U'\u0430' && c <= U'\u044F'))
        return c - 0x20;
    return c == U'\u0451' ? U'\u0401' : c;
}

inline char32_t LowerCase(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= U'\u0410' && c <= U'\u042F'))
        return c + 0x20;
    return c == U'\u0401' ? U'\u0451' : c;
}

// The name again, each code point through `map`; stray bytes stay.
template <typename Map>
std::string Remapped(const std::vector<Utf8Unit>& units, Map map)
{
    std::string name;
    for (const Utf8Unit& unit : units) {
        if (unit.wellFormed)
            AppendUtf8(name, map(unit.codePoint));
        else
            name += unit.bytes;
    }
    return name;
}

// The decomposed letter that units[i] and units[i + 1] spell, if they do.
inline const DecomposedLetter* PairAt(const std::vector<Utf8Unit>& units, std::size_t i)
{
    if (i + 1 >= units.size() || !units[i].wellFormed || !units[i + 1].wellFormed)
        return nullptr;
    for (const DecomposedLetter& letter : DecomposedLetters)
        if (units[i].codePoint == letter.base && units[i + 1].codePoint == letter.mark)
            return &letter;
    return nullptr;
}

// The name with every Й, й, Ё, ё written as base letter and mark.
inline std::string Decomposed(const std::vector<Utf8Unit>& units)
{
    std::string name;
    for (const Utf8Unit& unit : units) {
        const DecomposedLetter* pair = nullptr;
        for (const DecomposedLetter& letter : DecomposedLetters)
            if (unit.wellFormed && unit.codePoint == letter.composed)
                pair = &letter;
        if (pair) {
            AppendUtf8(name, pair->base);
            AppendUtf8(name, pair->mark);
        } else {
            name += unit.bytes;
        }
    }
    return name;
}

// The name with every decomposed Й, й, Ё, ё written as one code point.
inline std::string Composed(const std::vector<Utf8Unit>& units)
{
    std::string name;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (const DecomposedLetter* pair = PairAt(units, i)) {
            AppendUtf8(name, pair->composed);
            ++i;
        } else {
            name += units[i].bytes;
        }
    }
    return name;
}

// The lower-cased output of one code point, looked up row by row.
inline std::string PlainOutput(char32_t cp)
{
    std::string output(DefaultOutput);
    for (const KeptRange& range : KeptAscii)
        if (cp >= static_cast<unsigned char>(range.first) && cp <= static_cast<unsigned char>(range.last))
            output = std::string(1, static_cast<char>(cp));
    for (const TransliterationRow& row : TransliterationRows)
        if (row.codePoint == cp)
            output = row.output;
    for (char& c : output)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return output;
}

inline std::string PlainTransliteration(const std::vector<Utf8Unit>& units)
{
    std::string converted;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (const DecomposedLetter* pair = PairAt(units, i)) {
            converted += PlainOutput(pair->composed);
            ++i;
        } else {
            converted += units[i].wellFormed ? PlainOutput(units[i].codePoint) : std::string(DefaultOutput);
        }
    }
    return converted;
}

// The pairs that give one letter for two units.
inline std::size_t BrevePairs(const std::vector<Utf8Unit>& units)
{
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (const DecomposedLetter* pair = PairAt(units, i)) {
            pairs += pair->mark == U'\u0306';
            ++i;
        }
    }
    return pairs;
}

inline std::string Converted(std::string_view name)
{
    std::string converted;
    AppendTransliteration(name, converted);
    return converted;
}

}  // namespace conversion_check

// Empty when the conversion of `name` keeps every rule above; otherwise the
// first rule it breaks.
inline std::string ConversionFault(std::string_view name)
{
    using namespace conversion_check;
    const std::string shown = ShownBytes(name);
    const std::string untouched = "left as it was";
    LoggedLines log;
    std::string result = untouched;
    const bool converted = DoOneTlit(name, result, log);
    if (name.empty()) {
        if (converted || result != untouched)
            return "the empty name converted";
        if (log.lines != std::vector<std::string>{std::string(EmptyNameLine)})
            return "the empty name did not log exactly its error line";
        return {};
    }
    if (!converted)
        return "the name " + shown + " did not convert";
    if (!log.lines.empty())
        return "the conversion of " + shown + " logged " + ShownBytes(log.lines.front());
    const std::string because = "the name " + shown + " gives " + ShownBytes(result);

    for (const char c : result)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return because + ", which holds " + ShownBytes(std::string_view(&c, 1));

    const std::vector<Utf8Unit> units = Utf8Units(name);
    if (result.size() < units.size() - BrevePairs(units))
        return because + ": fewer characters than its " + std::to_string(units.size()) + " units";
    if (result.size() > 4 * units.size())
        return because + ": more than four characters for each of its " + std::to_string(units.size()) + " units";

    const std::string plain = PlainTransliteration(units);
    if (result != plain)
        return because + ", a plain walk over the table " + ShownBytes(plain);

    const struct {
        const char* form;
        std::string name;
    } sameNames[] = {
        {"upper-cased", Remapped(units, UpperCase)},
        {"lower-cased", Remapped(units, LowerCase)},
        {"decomposed", Decomposed(units)},
        {"composed", Composed(units)},
    };
    for (const auto& same : sameNames) {
        const std::string other = Converted(same.name);
        if (other != result)
            return because + ", but its " + same.form + " form " + ShownBytes(same.name) + " gives " +
                   ShownBytes(other);
    }
    return {};
}
