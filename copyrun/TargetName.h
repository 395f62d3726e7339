#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/NamingOptions.h"

class FileSystem;
class LogSink;

// The most candidates tried for one file: the plain name, then 1 to 999999
// in front of it.
inline constexpr std::int32_t CandidateCount = 1'000'000;

// Where the extension of an entry name begins: at the last "." when the last
// of ".", "\" and ":" in the name is a dot (the extension keeps its dot);
// otherwise at the end, so the extension is empty and all is base.
std::size_t ExtensionStart(std::string_view name);

// How much of `candidate` (a converted base, a number in front or not)
// stays when it is cut to `maxLength` characters. With `squeeze`, a
// separator ("_" or "-") that the cut leaves at its end goes too, as
// squeezing leaves none at the end of a base.
std::size_t CutLength(std::string_view candidate, std::size_t maxLength, bool squeeze);

// Appends the base part of candidate `counter` (0 to CandidateCount - 1) to
// `out`: the number in decimal (none for 0) directly in front of the
// converted base, cut to `maxLength` characters (see CutLength). The number
// goes first, so a cut takes the base's last characters; what `out` held
// stays as it was.
void AppendCandidate(std::string& out, std::int32_t counter, std::string_view base, std::size_t maxLength,
                     bool squeeze = false);

// The name a copy takes before any number, base and extension apart; the
// plain name (candidate 0) is the two together.
struct ConvertedName {
    std::string base;       // converted, no longer than the maximum length
    std::string extension;  // with its dot, which a converted tail follows; empty when none
};

// How an entry's name is read: a file's as a base and an extension, a
// folder's whole name as a base.
enum class NameParts { BaseAndExtension, WholeName };

// The one rule that names a copy, for the copy, `rename` and `convert
// --file-names` alike: converts the base and the extension of `entryName`
// apart (`parts` says whether it has one), as `naming` says, cuts the base to `maxLength` characters, and
// gives the whole the form `rules` gives a new entry of that name (see
// FileSystem::ToCreatedForm). A dot-file (a name whose only dot is its first
// character, ".htaccess") has an empty base and keeps its converted
// extension, dot included. False when the base is empty and the name is no
// dot-file, after the conversion has logged its own line about it.
bool ConvertEntryName(std::string_view entryName, NameParts parts, std::size_t maxLength, const FileSystem& rules,
                      const NamingOptions& naming, LogSink& log, ConvertedName& converted);
