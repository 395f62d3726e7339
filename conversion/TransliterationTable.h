#pragma once

#include <string_view>

// The fixed table of the name conversion. Outputs are given as the letters
// are written (a capital gives an output that begins with a capital); the
// conversion lower-cases them. Every code point the table does not name
// gives the default output, one "_".

struct TransliterationRow {
    char32_t codePoint;
    std::string_view output;
};

struct KeptRange {
    char first;
    char last;
};

// clang-format off
// ASCII characters that stand for themselves.
inline constexpr KeptRange KeptAscii[] = {
    {'0', '9'},
    {'A', 'Z'},
    {'a', 'z'},
    {'_', '_'},
    {'-', '-'},
};
// clang-format on

inline constexpr std::string_view DefaultOutput = "_";

// clang-format off
inline constexpr TransliterationRow TransliterationRows[] = {
    {U'\u2013', "-"},    // EN DASH
    {U'\u2014', "-"},    // EM DASH
    {U'\u0410', "A"},    // А CYRILLIC CAPITAL LETTER A
    {U'\u0430', "a"},    // а CYRILLIC SMALL LETTER A
    {U'\u0411', "B"},    // Б CYRILLIC CAPITAL LETTER BE
    {U'\u0431', "b"},    // б CYRILLIC SMALL LETTER BE
    {U'\u0412', "V"},    // В CYRILLIC CAPITAL LETTER VE
    {U'\u0432', "v"},    // в CYRILLIC SMALL LETTER VE
    {U'\u0413', "G"},    // Г CYRILLIC CAPITAL LETTER GHE
    {U'\u0433', "g"},    // г CYRILLIC SMALL LETTER GHE
    {U'\u0414', "D"},    // Д CYRILLIC CAPITAL LETTER DE
    {U'\u0434', "d"},    // д CYRILLIC SMALL LETTER DE
    {U'\u0415', "E"},    // Е CYRILLIC CAPITAL LETTER IE
    {U'\u0435', "e"},    // е CYRILLIC SMALL LETTER IE
    {U'\u0401', "Jo"},   // Ё CYRILLIC CAPITAL LETTER IO
    {U'\u0451', "jo"},   // ё CYRILLIC SMALL LETTER IO
    {U'\u0416', "Zh"},   // Ж CYRILLIC CAPITAL LETTER ZHE
    {U'\u0436', "zh"},   // ж CYRILLIC SMALL LETTER ZHE
    {U'\u0417', "Z"},    // З CYRILLIC CAPITAL LETTER ZE
    {U'\u0437', "z"},    // з CYRILLIC SMALL LETTER ZE
    {U'\u0418', "I"},    // И CYRILLIC CAPITAL LETTER I
    {U'\u0438', "i"},    // и CYRILLIC SMALL LETTER I
    {U'\u0419', "J"},    // Й CYRILLIC CAPITAL LETTER SHORT I
    {U'\u0439', "j"},    // й CYRILLIC SMALL LETTER SHORT I
    {U'\u041A', "K"},    // К CYRILLIC CAPITAL LETTER KA
    {U'\u043A', "k"},    // к CYRILLIC SMALL LETTER KA
    {U'\u041B', "L"},    // Л CYRILLIC CAPITAL LETTER EL
    {U'\u043B', "l"},    // л CYRILLIC SMALL LETTER EL
    {U'\u041C', "M"},    // М CYRILLIC CAPITAL LETTER EM
    {U'\u043C', "m"},    // м CYRILLIC SMALL LETTER EM
    {U'\u041D', "N"},    // Н CYRILLIC CAPITAL LETTER EN
    {U'\u043D', "n"},    // н CYRILLIC SMALL LETTER EN
    {U'\u041E', "O"},    // О CYRILLIC CAPITAL LETTER O
    {U'\u043E', "o"},    // о CYRILLIC SMALL LETTER O
    {U'\u041F', "P"},    // П CYRILLIC CAPITAL LETTER PE
    {U'\u043F', "p"},    // п CYRILLIC SMALL LETTER PE
    {U'\u0420', "R"},    // Р CYRILLIC CAPITAL LETTER ER
    {U'\u0440', "r"},    // р CYRILLIC SMALL LETTER ER
    {U'\u0421', "S"},    // С CYRILLIC CAPITAL LETTER ES
    {U'\u0441', "s"},    // с CYRILLIC SMALL LETTER ES
    {U'\u0422', "T"},    // Т CYRILLIC CAPITAL LETTER TE
    {U'\u0442', "t"},    // т CYRILLIC SMALL LETTER TE
    {U'\u0423', "U"},    // У CYRILLIC CAPITAL LETTER U
    {U'\u0443', "u"},    // у CYRILLIC SMALL LETTER U
    {U'\u0424', "F"},    // Ф CYRILLIC CAPITAL LETTER EF
    {U'\u0444', "f"},    // ф CYRILLIC SMALL LETTER EF
    {U'\u0425', "H"},    // Х CYRILLIC CAPITAL LETTER HA
    {U'\u0445', "h"},    // х CYRILLIC SMALL LETTER HA
    {U'\u0426', "C"},    // Ц CYRILLIC CAPITAL LETTER TSE
    {U'\u0446', "c"},    // ц CYRILLIC SMALL LETTER TSE
    {U'\u0427', "Ch"},   // Ч CYRILLIC CAPITAL LETTER CHE
    {U'\u0447', "ch"},   // ч CYRILLIC SMALL LETTER CHE
    {U'\u0428', "Sh"},   // Ш CYRILLIC CAPITAL LETTER SHA
    {U'\u0448', "sh"},   // ш CYRILLIC SMALL LETTER SHA
    {U'\u0429', "Shch"}, // Щ CYRILLIC CAPITAL LETTER SHCHA
    {U'\u0449', "shch"}, // щ CYRILLIC SMALL LETTER SHCHA
    {U'\u042A', "Q"},    // Ъ CYRILLIC CAPITAL LETTER HARD SIGN
    {U'\u044A', "q"},    // ъ CYRILLIC SMALL LETTER HARD SIGN
    {U'\u042B', "Y"},    // Ы CYRILLIC CAPITAL LETTER YERU
    {U'\u044B', "y"},    // ы CYRILLIC SMALL LETTER YERU
    {U'\u042C', "Q"},    // Ь CYRILLIC CAPITAL LETTER SOFT SIGN
    {U'\u044C', "q"},    // ь CYRILLIC SMALL LETTER SOFT SIGN
    {U'\u042D', "E"},    // Э CYRILLIC CAPITAL LETTER E
    {U'\u044D', "e"},    // э CYRILLIC SMALL LETTER E
    {U'\u042E', "Ju"},   // Ю CYRILLIC CAPITAL LETTER YU
    {U'\u044E', "ju"},   // ю CYRILLIC SMALL LETTER YU
    {U'\u042F', "Ja"},   // Я CYRILLIC CAPITAL LETTER YA
    {U'\u044F', "ja"},   // я CYRILLIC SMALL LETTER YA
};
// clang-format on

// Names copied from some systems hold Й, й, Ё and ё decomposed: the base
// letter followed by a combining mark. The pair converts like the composed
// letter.
struct DecomposedLetter {
    char32_t base;
    char32_t mark;
    char32_t composed;
};

// clang-format off
inline constexpr DecomposedLetter DecomposedLetters[] = {
    {U'\u0418', U'\u0306', U'\u0419'}, // И + COMBINING BREVE = Й
    {U'\u0438', U'\u0306', U'\u0439'}, // и + COMBINING BREVE = й
    {U'\u0415', U'\u0308', U'\u0401'}, // Е + COMBINING DIAERESIS = Ё
    {U'\u0435', U'\u0308', U'\u0451'}, // е + COMBINING DIAERESIS = ё
};
// clang-format on
