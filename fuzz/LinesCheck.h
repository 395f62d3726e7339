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

// The lines of `text` with each name converted alone: append(name, out)
// appends its form to `out`.
template <typename AppendForm>
Expected EachNameAlone(std::string_view text, AppendForm append)
{
    Expected e;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view name = text.substr(0, lf);
        if (lf != std::string_view::npos && name.ends_with('\r'))
            name.remove_suffix(1);
        append(name, e.out);
        if (lf == std::string_view::npos)
            break;
        e.out += '\n';
        e.emptyNames += name.empty();
        text.remove_prefix(lf + 1);
    }
    return e;
}

// Empty when the lines' conversion (`out`, counting `emptyNames`) is what
// `expected` holds; otherwise how it differs, after `because`.
inline std::string LinesDiffer(const std::string& because, const std::string& out, std::size_t emptyNames,
                               const Expected& expected, const std::string& expectedIs)
{
    if (out != expected.out)
        return because + " give " + ShownBytes(out) + ", " + expectedIs + " " + ShownBytes(expected.out);
    if (emptyNames != expected.emptyNames)
        return because + " give " + ShownBytes(out) + " and count " + std::to_string(emptyNames) +
               " empty names, not " + std::to_string(expected.emptyNames);
    return {};
}

}  // namespace lines_check

// Empty when the conversion of the lines of `text` keeps the rules above;
// otherwise the first rule it breaks.
inline std::string LinesFault(std::string_view text)
{
    using namespace lines_check;
    const Expected plain = EachNameAlone(text, [](std::string_view name, std::string& out) {
        out += conversion_check::PlainTransliteration(Utf8Units(name));
    });
    std::string out(MaxTransliterationSize(text.size()), '\0');
    std::size_t emptyNames = 0;
    out.resize(static_cast<std::size_t>(TransliterateLinesInto(text, out.data(), emptyNames) - out.data()));
    const std::string because = "the lines " + ShownBytes(text);
    if (std::string fault = LinesDiffer(because, out, emptyNames, plain, "a plain walk line by line"); !fault.empty())
        return fault;
    for (const NamingScheme& scheme : NamingSchemes()) {
        for (const char separator : {'_', '-'}) {
            for (const bool squeeze : {false, true}) {
                const NamingOptions options{&scheme, separator, squeeze};
                const Expected forms = EachNameAlone(text, [&options](std::string_view name, std::string& form) {
                    AppendNameForm(name, options, form);
                });
                out.assign(MaxTransliterationSize(text.size()), '\0');
                emptyNames = 0;
                out.resize(
                    static_cast<std::size_t>(NameFormLinesInto(text, out.data(), emptyNames, options) - out.data()));
                const std::string where = std::string(scheme.name) + " with '" + separator + "'" +
                                          (squeeze ? " squeezed" : "") + ": " + because;
                if (std::string fault = LinesDiffer(where, out, emptyNames, forms, "their names one by one");
                    !fault.empty())
                    return fault;
            }
        }
    }
    return {};
}
