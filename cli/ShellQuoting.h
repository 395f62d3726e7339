#pragma once

#include <string>
#include <string_view>

// `text` as a shell reads it back and as `cp -v` shows a name: within single
// quotes, a quote written '\'', and each control character, DEL or byte
// that is not valid UTF-8 written in $'...' ($'\n', $'\t', $'\377').
std::string ShellQuoted(std::string_view text);
