#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/NamingOptions.h"
#include "conversion/Transliteration.h"
#include "fuzz/ConversionCheck.h"
#include "fuzz/ShownBytes.h"
#include "fuzz/Utf8Units.h"

// What the conversion of a text of names, one per line, keeps, whatever
// bytes the text holds: each line's name (without a CR before its LF)
// converts exactly as a plain walk over the table converts it alone,
// followed by a LF; text after the last LF is a name without its LF; and
// the empty names are counted, one for each. In every scheme, with either
// separator, squeezed or not, each line's name converts as it does alone.

namespace lines_check {

struct Expected {
    std::string out;
    std::size_t emptyNames = 0;
};

inline Expected PlainLines(std::string_view text)
{
    Expected e;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view name = text.substr(0, lf);
        if (lf != std::string_view::npos && name.ends_with('\r'))
            name.remove_suffix(1);
        e.out += conversion_check::PlainTransliteration(Utf8Units(name));
        if (lf == std::string_view::npos)
            break;
        e.out += '\n';
        e.emptyNames += name.empty();
        text.remove_prefix(lf + 1);
    }
    return e;
}

inline Expected FormLines(std::string_view text, const NamingOptions& options)
{
    Expected e;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view name = text.substr(0, lf);
        if (lf != std::string_view::npos && name.ends_with('\r'))
            name.remove_suffix(1);
        AppendNameForm(name, options, e.out);
        if (lf == std::string_view::npos)
            break;
        e.out += '\n';
        e.emptyNames += name.empty();
        text.remove_prefix(lf + 1);
    }
    return e;
}

}  // namespace lines_check

// Empty when the conversion of the lines of `text` keeps the rules above;
// otherwise the first rule it breaks.
inline std::string LinesFault(std::string_view text)
{
    const lines_check::Expected expected = lines_check::PlainLines(text);
    std::string out(MaxTransliterationSize(text.size()), '\0');
    std::size_t emptyNames = 0;
    out.resize(static_cast<std::size_t>(TransliterateLinesInto(text, out.data(), emptyNames) - out.data()));
    const std::string because = "the lines " + ShownBytes(text) + " give " + ShownBytes(out);
    if (out != expected.out)
        return because + ", a plain walk line by line " + ShownBytes(expected.out);
    if (emptyNames != expected.emptyNames)
        return because + " and count " + std::to_string(emptyNames) + " empty names, not " +
               std::to_string(expected.emptyNames);
    for (const NamingScheme& scheme : NamingSchemes()) {
        for (const char separator : {'_', '-'}) {
            for (const bool squeeze : {false, true}) {
                const NamingOptions options{&scheme, separator, squeeze};
                const lines_check::Expected forms = lines_check::FormLines(text, options);
                std::string formOut(MaxTransliterationSize(text.size()), '\0');
                std::size_t formEmptyNames = 0;
                formOut.resize(static_cast<std::size_t>(
                    NameFormLinesInto(text, formOut.data(), formEmptyNames, options) - formOut.data()));
                const std::string where = std::string(scheme.name) + " with '" + separator + "'" +
                                          (squeeze ? " squeezed" : "") + ": the lines " + ShownBytes(text) + " give " +
                                          ShownBytes(formOut);
                if (formOut != forms.out)
                    return where + ", their names one by one " + ShownBytes(forms.out);
                if (formEmptyNames != forms.emptyNames)
                    return where + " and count " + std::to_string(formEmptyNames) + " empty names, not " +
                           std::to_string(forms.emptyNames);
            }
        }
    }
    return {};
}
