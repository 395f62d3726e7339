#pragma once

#include <string_view>

// Windows' rules for the name of a new entry, decided here and not by how
// the system resolves a path, which differs between Windows versions.

// True when Windows keeps `name` for a device: CON, PRN, AUX, NUL,
// COM0-COM9, LPT0-LPT9, CONIN$ and CONOUT$, in any case, also followed by
// spaces, dots or an extension ("con.txt", "Aux .txt", "nul..").
bool IsDeviceName(std::string_view name);

// `name` as Windows' path rules leave it: its trailing dots and spaces gone
// ("tochka." is "tochka"). A name of nothing else stays as it is.
std::string_view WithoutTrailingDotsAndSpaces(std::string_view name);
