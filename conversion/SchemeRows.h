#pragma once

#include <string_view>

// The rows a naming scheme is made of, beside the plain letter rows
// (TransliterationRow). Outputs are written as the scheme's standard writes
// them; the conversion drops the apostrophes and primes ("'" and "`") among
// them, which no URL-safe name may hold, and lower-cases the rest.

// A letter written otherwise at the start of a word (after anything that
// is not a letter, or at the start of the name).
struct WordInitialRow {
    char32_t codePoint;
    std::string_view output;
};

// A letter written otherwise right after the letter `before`.
struct AfterLetterRow {
    char32_t before;
    char32_t codePoint;
    std::string_view output;
};

// A letter written otherwise right before a letter whose own output begins
// with one of `nextBegins` (after its marks are dropped).
struct BeforeLetterRow {
    char32_t codePoint;
    std::string_view nextBegins;
    std::string_view output;
};
