#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "conversion/NamingScheme.h"

class LogSink;

// How names are converted: the scheme (one of NamingSchemes()), the
// character that stands for everything the scheme does not name, and
// whether runs of separators merge. The defaults are the fixed table's
// conversion, byte for byte.
struct NamingOptions {
    const NamingScheme* scheme = &KalvorinScheme();
    char separator = '_';  // "_" or "-"
    bool squeeze = false;  // runs of "_" and "-" become their first, none at either end
};

// The options as a command line gives them: a scheme's name, the separator
// ("_" or "-") and whether to squeeze. None, with `error` saying which value
// is refused (as GNU tools say it), when one is not allowed.
std::optional<NamingOptions> NamingOptionsFrom(std::string_view scheme, std::string_view separator, bool squeeze,
                                               std::string& error);

// Whether `options` are the defaults, the fixed table's conversion.
bool IsDefaultNaming(const NamingOptions& options);

// Appends the converted form of the UTF-8 text `name` to `out`: with the
// defaults AppendTransliteration's form; otherwise the scheme's letters,
// each code point it does not name (and each byte that is not UTF-8) one
// separator, squeezed if asked. Only "a"-"z", "0"-"9", "_" and "-"; a name
// that is not empty never gives nothing (one separator stands where the
// scheme drops every letter, or squeezing would leave none).
void AppendNameForm(std::string_view name, const NamingOptions& options, std::string& out);

// Converts a text of names, each ended by a LF, at `out`, which has room
// for MaxTransliterationSize(lines.size()) bytes, as TransliterateLinesInto
// does, each name in its form of AppendNameForm. Gives the end of what it
// wrote; adds to `emptyNames` one for each empty name.
char* NameFormLinesInto(std::string_view lines, char* out, std::size_t& emptyNames, const NamingOptions& options);

// The scheme's letters of `name`, before squeezing and before the rule that
// a name never gives nothing: what a word gives does not depend on what
// stands before or after it, when a character that is no letter (a space)
// separates them.
void AppendSchemeLetters(std::string_view name, const NamingScheme& scheme, char separator, std::string& out);

// Converts one name as DoOneTlit does, with `options`: an empty `sname`
// logs EmptyNameLine and gives false.
bool ConvertName(std::string_view sname, std::string& result, LogSink& log, const NamingOptions& options);
