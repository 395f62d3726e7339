#pragma once

#include <span>
#include <string_view>

#include "conversion/SchemeRows.h"
#include "conversion/TransliterationTable.h"

// A transliteration scheme: its rows, as data, and what the conversion does
// beyond them. Every scheme keeps the ASCII letters, digits, "_" and "-",
// and gives every code point it does not name one separator.
struct NamingScheme {
    std::string_view name;         // as --scheme takes it
    std::string_view description;  // one line
    std::string_view source;       // the published rules it follows
    std::span<const TransliterationRow> rows;
    std::span<const WordInitialRow> wordInitialRows;
    std::span<const AfterLetterRow> afterLetterRows;
    std::span<const BeforeLetterRow> beforeLetterRows;
    // The base letters and marks that compose a letter of the rows.
    std::span<const DecomposedLetter> decomposedLetters;
    // Latin letters beyond ASCII give their base letters, and a combining
    // mark after a letter gives nothing.
    bool foldsLatin = false;
};

// The default scheme, the fixed table.
const NamingScheme& KalvorinScheme();

// Every scheme, the default first.
std::span<const NamingScheme> NamingSchemes();

// The scheme of that name; none when there is none.
const NamingScheme* FindNamingScheme(std::string_view name);
