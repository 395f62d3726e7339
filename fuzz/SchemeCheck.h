#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/NamingOptions.h"
#include "conversion/Transliteration.h"
#include "fuzz/ConversionCheck.h"
#include "fuzz/ShownBytes.h"
#include "fuzz/Utf8Units.h"

// What the conversion of one name keeps in every scheme, with either
// separator, squeezed or not, whatever bytes the name holds:
// - The result holds only "a"-"z", "0"-"9", "_" and "-", and a name that is
//   not empty never gives nothing.
// - At most four characters for each unit (a code point, or a byte that is
//   not UTF-8).
// - A word gives the same letters wherever it stands: the name cut in two
//   anywhere, with a space put between the halves, gives the letters of the
//   first half, one separator, and the letters of the second.
// - Squeezed, the result is the letters with each run of "_" and "-" cut to
//   its first character and none left at either end (one separator when
//   nothing would be left).
// - Upper-casing or lower-casing the name's ASCII and Russian letters
//   changes nothing.
// - The default scheme's letters are the fixed table's conversion.

namespace scheme_check {

inline std::string Letters(std::string_view name, const NamingScheme& scheme, char separator)
{
    std::string out;
    AppendSchemeLetters(name, scheme, separator, out);
    return out;
}

inline std::string Form(std::string_view name, const NamingOptions& options)
{
    std::string out;
    AppendNameForm(name, options, out);
    return out;
}

inline std::string SqueezedLetters(const std::string& letters, char separator, bool nameEmpty)
{
    std::string squeezed;
    bool inRun = true;  // a run at the start is dropped whole
    for (const char c : letters) {
        const bool isSeparator = c == '_' || c == '-';
        if (!isSeparator)
            squeezed += c;
        else if (!inRun)
            squeezed += c;
        inRun = isSeparator;
    }
    while (!squeezed.empty() && (squeezed.back() == '_' || squeezed.back() == '-'))
        squeezed.pop_back();
    if (squeezed.empty() && !nameEmpty)
        squeezed = separator;
    return squeezed;
}

}  // namespace scheme_check

inline std::string SchemeFault(std::string_view name)
{
    using namespace scheme_check;
    const std::string shown = ShownBytes(name);
    const std::vector<Utf8Unit> units = Utf8Units(name);
    for (const NamingScheme& scheme : NamingSchemes()) {
        for (const char separator : {'_', '-'}) {
            const std::string where = std::string(scheme.name) + " with '" + separator + "': " + shown;
            const std::string letters = Letters(name, scheme, separator);
            for (const bool squeeze : {false, true}) {
                const NamingOptions options{&scheme, separator, squeeze};
                const std::string result = Form(name, options);
                const std::string because = where + (squeeze ? " squeezed" : "") + " gives " + ShownBytes(result);
                for (const char c : result)
                    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
                        return because + ", which holds " + ShownBytes(std::string_view(&c, 1));
                if (result.empty() != name.empty())
                    return because;
                if (result.size() > 4 * units.size())
                    return because + ": more than four characters for each unit";
                const std::string expected = squeeze ? SqueezedLetters(letters, separator, name.empty())
                                             : letters.empty() && !name.empty() ? std::string(1, separator)
                                                                                : letters;
                if (result != expected)
                    return because + ", its letters " + ShownBytes(letters) + " give " + ShownBytes(expected);
                for (const auto& [form, other] :
                     {std::pair{"upper-cased", conversion_check::Remapped(units, conversion_check::UpperCase)},
                      std::pair{"lower-cased", conversion_check::Remapped(units, conversion_check::LowerCase)}}) {
                    const std::string otherResult = Form(other, options);
                    if (otherResult != result)
                        return because + ", but its " + form + " form gives " + ShownBytes(otherResult);
                }
            }
            const std::size_t cut = name.size() / 2;
            const std::string apart = Letters(name.substr(0, cut), scheme, separator) + separator +
                                      Letters(name.substr(cut), scheme, separator);
            const std::string spaced = std::string(name.substr(0, cut)) + " " + std::string(name.substr(cut));
            if (Letters(spaced, scheme, separator) != apart)
                return where + ": with a space at byte " + std::to_string(cut) + " it gives " +
                       ShownBytes(Letters(spaced, scheme, separator)) + ", its halves apart " + ShownBytes(apart);
        }
    }
    std::string fixed;
    AppendTransliteration(name, fixed);
    if (Letters(name, KalvorinScheme(), '_') != fixed)
        return "the default scheme's letters of " + shown + " are " + ShownBytes(Letters(name, KalvorinScheme(), '_')) +
               ", the fixed table gives " + ShownBytes(fixed);
    return {};
}
