#pragma once

#include "conversion/TransliterationTable.h"

// The Web's common practice for Russian: the letter table of Yandex.Maps'
// addresses, as the iuliia project publishes it (iuliia.ru/yandex-maps,
// schema "yandex_maps"), without its context rules (е after a vowel, ый at
// the end of a word), which no URL needs. The hard and the soft sign are
// dropped, as in the URLs of Yandex, Wikipedia, Moscow's metro and Telegram.

// clang-format off
inline constexpr TransliterationRow WebRows[] = {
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
    {U'\u0401', "Yo"},   // Ё CYRILLIC CAPITAL LETTER IO
    {U'\u0451', "yo"},   // ё CYRILLIC SMALL LETTER IO
    {U'\u0416', "Zh"},   // Ж CYRILLIC CAPITAL LETTER ZHE
    {U'\u0436', "zh"},   // ж CYRILLIC SMALL LETTER ZHE
    {U'\u0417', "Z"},    // З CYRILLIC CAPITAL LETTER ZE
    {U'\u0437', "z"},    // з CYRILLIC SMALL LETTER ZE
    {U'\u0418', "I"},    // И CYRILLIC CAPITAL LETTER I
    {U'\u0438', "i"},    // и CYRILLIC SMALL LETTER I
    {U'\u0419', "Y"},    // Й CYRILLIC CAPITAL LETTER SHORT I
    {U'\u0439', "y"},    // й CYRILLIC SMALL LETTER SHORT I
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
    {U'\u0425', "Kh"},   // Х CYRILLIC CAPITAL LETTER HA
    {U'\u0445', "kh"},   // х CYRILLIC SMALL LETTER HA
    {U'\u0426', "Ts"},   // Ц CYRILLIC CAPITAL LETTER TSE
    {U'\u0446', "ts"},   // ц CYRILLIC SMALL LETTER TSE
    {U'\u0427', "Ch"},   // Ч CYRILLIC CAPITAL LETTER CHE
    {U'\u0447', "ch"},   // ч CYRILLIC SMALL LETTER CHE
    {U'\u0428', "Sh"},   // Ш CYRILLIC CAPITAL LETTER SHA
    {U'\u0448', "sh"},   // ш CYRILLIC SMALL LETTER SHA
    {U'\u0429', "Sch"},  // Щ CYRILLIC CAPITAL LETTER SHCHA
    {U'\u0449', "sch"},  // щ CYRILLIC SMALL LETTER SHCHA
    {U'\u042A', ""},     // Ъ CYRILLIC CAPITAL LETTER HARD SIGN
    {U'\u044A', ""},     // ъ CYRILLIC SMALL LETTER HARD SIGN
    {U'\u042B', "Y"},    // Ы CYRILLIC CAPITAL LETTER YERU
    {U'\u044B', "y"},    // ы CYRILLIC SMALL LETTER YERU
    {U'\u042C', ""},     // Ь CYRILLIC CAPITAL LETTER SOFT SIGN
    {U'\u044C', ""},     // ь CYRILLIC SMALL LETTER SOFT SIGN
    {U'\u042D', "E"},    // Э CYRILLIC CAPITAL LETTER E
    {U'\u044D', "e"},    // э CYRILLIC SMALL LETTER E
    {U'\u042E', "Yu"},   // Ю CYRILLIC CAPITAL LETTER YU
    {U'\u044E', "yu"},   // ю CYRILLIC SMALL LETTER YU
    {U'\u042F', "Ya"},   // Я CYRILLIC CAPITAL LETTER YA
    {U'\u044F', "ya"},   // я CYRILLIC SMALL LETTER YA
    {U'\u2013', "-"},    // EN DASH
    {U'\u2014', "-"},    // EM DASH
};
// clang-format on
