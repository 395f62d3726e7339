#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class LogSink;

// The log line of a conversion asked to convert an empty name.
inline constexpr std::string_view EmptyNameLine =
    "<error>TForm1::DoOneTlit : ОШИБКА - sname пустая</error>!";

// Appends the web-safe form of the UTF-8 text `name` to `out`: only "a"-"z",
// "0"-"9", "_" and "-", at least one character per code point of `name` and
// at most four. Bytes that are not valid UTF-8 give one "_" each.
void AppendTransliteration(std::string_view name, std::string& out);

// The most bytes the web-safe form of a name of `nameSize` bytes can take.
constexpr std::size_t MaxTransliterationSize(std::size_t nameSize) { return nameSize * 4; }

// The same conversion written at `out`, which has room for
// MaxTransliterationSize(name.size()) bytes; gives the end of what it wrote.
char* TransliterateInto(std::string_view name, char* out);

// Converts one name. On success `result` holds exactly the converted name.
// An empty `sname` writes EmptyNameLine to `log`, leaves `result` untouched
// and gives false; every other name converts.
bool DoOneTlit(std::string_view sname, std::string& result, LogSink& log);
