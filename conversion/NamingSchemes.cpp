#include "conversion/NamingOptions.h"
#include "conversion/NamingScheme.h"

#include <algorithm>
#include <array>

#include "conversion/schemes/GostBTable.h"
#include "conversion/schemes/IcaoTable.h"
#include "conversion/schemes/UkrainianTable.h"
#include "conversion/schemes/WebTable.h"

namespace {

// The letters that names copied from macOS hold decomposed, with every
// letter of the schemes beyond the default one that a mark composes.
// clang-format off
constexpr DecomposedLetter CyrillicDecomposedLetters[] = {
    {U'\u0418', U'\u0306', U'\u0419'}, // И + COMBINING BREVE = Й
    {U'\u0438', U'\u0306', U'\u0439'}, // и + COMBINING BREVE = й
    {U'\u0415', U'\u0308', U'\u0401'}, // Е + COMBINING DIAERESIS = Ё
    {U'\u0435', U'\u0308', U'\u0451'}, // е + COMBINING DIAERESIS = ё
    {U'\u0406', U'\u0308', U'\u0407'}, // І + COMBINING DIAERESIS = Ї
    {U'\u0456', U'\u0308', U'\u0457'}, // і + COMBINING DIAERESIS = ї
    {U'\u0423', U'\u0306', U'\u040E'}, // У + COMBINING BREVE = Ў
    {U'\u0443', U'\u0306', U'\u045E'}, // у + COMBINING BREVE = ў
    {U'\u0413', U'\u0301', U'\u0403'}, // Г + COMBINING ACUTE ACCENT = Ѓ
    {U'\u0433', U'\u0301', U'\u0453'}, // г + COMBINING ACUTE ACCENT = ѓ
    {U'\u041A', U'\u0301', U'\u040C'}, // К + COMBINING ACUTE ACCENT = Ќ
    {U'\u043A', U'\u0301', U'\u045C'}, // к + COMBINING ACUTE ACCENT = ќ
};
// clang-format on

const std::array<NamingScheme, 5> Schemes = {{
    {"kalvorin",
     "the default: ж zh, щ shch, ю ju, ъ and ь q; other letters _",
     "Kalvorin's own table",
     TransliterationRows,
     {},
     {},
     {},
     DecomposedLetters,
     false},
    {"gost-b",
     "Russian, Ukrainian, Belarusian, Bulgarian, Serbian, Macedonian: щ shh, х x, ц c/cz",
     "GOST 7.79-2000, system B (ISO 9 in ASCII)",
     GostBRows,
     {},
     {},
     GostBBeforeLetterRows,
     CyrillicDecomposedLetters,
     true},
    {"icao",
     "passports: х kh, ц ts, ъ ie, ю iu, я ia; Ukrainian ґ є і ї",
     "ICAO Doc 9303, part 3 (Russian passports since 2014)",
     IcaoRows,
     {},
     {},
     {},
     CyrillicDecomposedLetters,
     true},
    {"ua",
     "Ukrainian: г h, и y, ї yi/i, зг zgh; Є Ї Й Ю Я as ye yi y yu ya at a word's start",
     "Resolution No. 55 of the Cabinet of Ministers of Ukraine, 27 January 2010",
     UkrainianRows,
     UkrainianWordInitialRows,
     UkrainianAfterLetterRows,
     {},
     CyrillicDecomposedLetters,
     true},
    {"web",
     "URLs: ъ and ь dropped, й y, х kh, ц ts, щ sch, ю yu, я ya",
     "the letter table of Yandex.Maps (iuliia.ru/yandex-maps), without its context rules",
     WebRows,
     {},
     {},
     {},
     CyrillicDecomposedLetters,
     true},
}};

}  // namespace

const NamingScheme& KalvorinScheme()
{
    return Schemes.front();
}

std::span<const NamingScheme> NamingSchemes()
{
    return Schemes;
}

const NamingScheme* FindNamingScheme(std::string_view name)
{
    const auto found = std::ranges::find(Schemes, name, &NamingScheme::name);
    return found != Schemes.end() ? &*found : nullptr;
}

std::optional<NamingOptions> NamingOptionsFrom(std::string_view scheme, std::string_view separator, bool squeeze,
                                               std::string& error)
{
    NamingOptions naming;
    naming.scheme = FindNamingScheme(scheme);
    if (!naming.scheme) {
        error = "invalid argument '" + std::string(scheme) + "' for '--scheme' (see kalvorin-cli --list-schemes)";
        return std::nullopt;
    }
    if (separator != "_" && separator != "-") {
        error = "invalid argument '" + std::string(separator) + "' for '--separator' (_ or -)";
        return std::nullopt;
    }
    naming.separator = separator.front();
    naming.squeeze = squeeze;
    return naming;
}
