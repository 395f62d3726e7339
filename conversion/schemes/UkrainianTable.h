#pragma once

#include "conversion/SchemeRows.h"
#include "conversion/TransliterationTable.h"

// The Ukrainian national system: the table of the Cabinet of Ministers of
// Ukraine's resolution No. 55 of 27 January 2010. The soft sign and the
// apostrophe are not written. Є, Ї, Й, Ю and Я have a form of their own at
// the start of a word, and зг is written "zgh" (to tell it from жх "zhkh").

// clang-format off
inline constexpr TransliterationRow UkrainianRows[] = {
    {U'\u0410', "A"},    // А CYRILLIC CAPITAL LETTER A
    {U'\u0430', "a"},    // а CYRILLIC SMALL LETTER A
    {U'\u0411', "B"},    // Б CYRILLIC CAPITAL LETTER BE
    {U'\u0431', "b"},    // б CYRILLIC SMALL LETTER BE
    {U'\u0412', "V"},    // В CYRILLIC CAPITAL LETTER VE
    {U'\u0432', "v"},    // в CYRILLIC SMALL LETTER VE
    {U'\u0413', "H"},    // Г CYRILLIC CAPITAL LETTER GHE
    {U'\u0433', "h"},    // г CYRILLIC SMALL LETTER GHE
    {U'\u0490', "G"},    // Ґ CYRILLIC CAPITAL LETTER GHE WITH UPTURN
    {U'\u0491', "g"},    // ґ CYRILLIC SMALL LETTER GHE WITH UPTURN
    {U'\u0414', "D"},    // Д CYRILLIC CAPITAL LETTER DE
    {U'\u0434', "d"},    // д CYRILLIC SMALL LETTER DE
    {U'\u0415', "E"},    // Е CYRILLIC CAPITAL LETTER IE
    {U'\u0435', "e"},    // е CYRILLIC SMALL LETTER IE
    {U'\u0404', "Ie"},   // Є CYRILLIC CAPITAL LETTER UKRAINIAN IE
    {U'\u0454', "ie"},   // є CYRILLIC SMALL LETTER UKRAINIAN IE
    {U'\u0416', "Zh"},   // Ж CYRILLIC CAPITAL LETTER ZHE
    {U'\u0436', "zh"},   // ж CYRILLIC SMALL LETTER ZHE
    {U'\u0417', "Z"},    // З CYRILLIC CAPITAL LETTER ZE
    {U'\u0437', "z"},    // з CYRILLIC SMALL LETTER ZE
    {U'\u0418', "Y"},    // И CYRILLIC CAPITAL LETTER I
    {U'\u0438', "y"},    // и CYRILLIC SMALL LETTER I
    {U'\u0406', "I"},    // І CYRILLIC CAPITAL LETTER BYELORUSSIAN-UKRAINIAN I
    {U'\u0456', "i"},    // і CYRILLIC SMALL LETTER BYELORUSSIAN-UKRAINIAN I
    {U'\u0407', "I"},    // Ї CYRILLIC CAPITAL LETTER YI
    {U'\u0457', "i"},    // ї CYRILLIC SMALL LETTER YI
    {U'\u0419', "I"},    // Й CYRILLIC CAPITAL LETTER SHORT I
    {U'\u0439', "i"},    // й CYRILLIC SMALL LETTER SHORT I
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
    {U'\u0429', "Shch"}, // Щ CYRILLIC CAPITAL LETTER SHCHA
    {U'\u0449', "shch"}, // щ CYRILLIC SMALL LETTER SHCHA
    {U'\u042C', ""},     // Ь CYRILLIC CAPITAL LETTER SOFT SIGN
    {U'\u044C', ""},     // ь CYRILLIC SMALL LETTER SOFT SIGN
    {U'\u042E', "Iu"},   // Ю CYRILLIC CAPITAL LETTER YU
    {U'\u044E', "iu"},   // ю CYRILLIC SMALL LETTER YU
    {U'\u042F', "Ia"},   // Я CYRILLIC CAPITAL LETTER YA
    {U'\u044F', "ia"},   // я CYRILLIC SMALL LETTER YA
    {U'\u0027', "'"},    // ' APOSTROPHE
    {U'\u02BC', "'"},    // ʼ MODIFIER LETTER APOSTROPHE
    {U'\u2019', "'"},    // ’ RIGHT SINGLE QUOTATION MARK
    {U'\u2013', "-"},    // EN DASH
    {U'\u2014', "-"},    // EM DASH
};
// clang-format on

// clang-format off
inline constexpr WordInitialRow UkrainianWordInitialRows[] = {
    {U'\u0404', "Ye"},   // Є CYRILLIC CAPITAL LETTER UKRAINIAN IE
    {U'\u0454', "ye"},   // є CYRILLIC SMALL LETTER UKRAINIAN IE
    {U'\u0407', "Yi"},   // Ї CYRILLIC CAPITAL LETTER YI
    {U'\u0457', "yi"},   // ї CYRILLIC SMALL LETTER YI
    {U'\u0419', "Y"},    // Й CYRILLIC CAPITAL LETTER SHORT I
    {U'\u0439', "y"},    // й CYRILLIC SMALL LETTER SHORT I
    {U'\u042E', "Yu"},   // Ю CYRILLIC CAPITAL LETTER YU
    {U'\u044E', "yu"},   // ю CYRILLIC SMALL LETTER YU
    {U'\u042F', "Ya"},   // Я CYRILLIC CAPITAL LETTER YA
    {U'\u044F', "ya"},   // я CYRILLIC SMALL LETTER YA
};
// clang-format on

// clang-format off
inline constexpr AfterLetterRow UkrainianAfterLetterRows[] = {
    {U'\u0417', U'\u0413', "Gh"},  // Г after З
    {U'\u0417', U'\u0433', "gh"},  // г after З
    {U'\u0437', U'\u0413', "Gh"},  // Г after з
    {U'\u0437', U'\u0433', "gh"},  // г after з
};
// clang-format on
