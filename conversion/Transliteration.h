#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class LogSink;

// The log line of a conversion asked to convert an empty name.
inline constexpr std::string_view EmptyNameLine = "<error>TForm1::DoOneTlit : ОШИБКА - sname пустая</error>!";

// Appends the web-safe form of the UTF-8 text `name` to `out`: only "a"-"z",
// "0"-"9", "_" and "-", at least one character per code point of `name` and
// at most four. Bytes that are not valid UTF-8 give one "_" each.
void AppendTransliteration(std::string_view name, std::string& out);

// The most bytes the web-safe form of a name of `nameSize` bytes can take.
constexpr std::size_t MaxTransliterationSize(std::size_t nameSize)
{
    return nameSize * 4;
}

// The same conversion written at `out`, which has room for
// MaxTransliterationSize(name.size()) bytes; gives the end of what it wrote.
char* TransliterateInto(std::string_view name, char* out);

// Where a text too long to hold may be cut: a place near its end, never the
// end itself, such that converting the part before it and then the part
// after it gives the conversion of the whole (no character, nor a letter and
// the mark that composes it, is split). 0 when `text` is too short to hold
// one; a text of 8 bytes or more always holds one.
std::size_t TransliterationCut(std::string_view text);

// Converts a text of names, each ended by a LF, at `out`, which has room for
// MaxTransliterationSize(lines.size()) bytes: each name's web-safe form and
// its LF. A CR before a LF is not part of the name. Gives the end of what it
// wrote; adds to `emptyNames` one for each empty name (which gives an empty
// line). Text after the last LF converts as a name without its LF.
char* TransliterateLinesInto(std::string_view lines, char* out, std::size_t& emptyNames);

// Converts one name. On success `result` holds exactly the converted name.
// An empty `sname` writes EmptyNameLine to `log`, leaves `result` untouched
// and gives false; every other name converts.
bool DoOneTlit(std::string_view sname, std::string& result, LogSink& log);
