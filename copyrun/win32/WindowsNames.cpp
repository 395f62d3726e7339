/*
 * Judges names by their text alone, without asking the system, folding only ASCII letters when it
 * compares.
 */
#include "copyrun/win32/WindowsNames.h"

#include <array>
#include <string>

namespace {

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool IsDeviceName(std::string_view name)
{
    // What comes before the first dot, its trailing spaces dropped, decides.
    std::string_view stem = name.substr(0, name.find('.'));
    while (stem.ends_with(' '))
        stem.remove_suffix(1);
    // The longest device name, conout$, has 7 characters, so a longer stem matches none.
    if (stem.size() > 7)
        return false;
    std::string lower;
    for (const char c : stem)
        lower += LowerAscii(c);
    static constexpr std::array<std::string_view, 6> devices{"con", "prn", "aux", "nul", "conin$", "conout$"};
    for (const std::string_view device : devices) {
        if (lower == device)
            return true;
    }
    // com1 matches; com10, five characters long, does not.
    return lower.size() == 4 && (lower.starts_with("com") || lower.starts_with("lpt")) && lower[3] >= '0' &&
           lower[3] <= '9';
}

std::string_view WithoutTrailingDotsAndSpaces(std::string_view name)
{
    // A name such as ".." has no other character and comes back whole, not empty.
    const std::size_t last = name.find_last_not_of(". ");
    return last == std::string_view::npos ? name : name.substr(0, last + 1);
}
