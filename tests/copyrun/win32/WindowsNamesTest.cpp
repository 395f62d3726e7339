// Windows' rules for a new name, as the program decides them itself.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "copyrun/win32/WindowsNames.h"

namespace {

// By these cases the part before the first dot decides, whatever its letter case and trailing
// spaces: "con.tar.gz" and "con .txt" are devices, "x.con" and ".con" are not.
TEST(WindowsNames, DeviceNamesInEveryFormAndTheirNeighbours)
{
    struct Case {
        std::string_view name;
        bool device;
    };
    // COM and LPT need exactly one digit, 0 included, so "com" and "com10" are ordinary names;
    // CONIN and CONOUT count only with their "$".
    const Case cases[] = {
        {"con", true},       {"CON", true},      {"Con.txt", true},   {"con.tar.gz", true}, {"con ", true},
        {"con..", true},     {"con .txt", true}, {"con. ", true},     {"prn", true},        {"AUX", true},
        {"aux.txt", true},   {"nul", true},      {"nul.jpg", true},   {"com0", true},       {"COM1.png", true},
        {"com9", true},      {"lpt0", true},     {"Lpt9.txt", true},  {"conin$", true},     {"CONOUT$.log", true},
        {"1con", false},     {"con_", false},    {"cons", false},     {"co", false},        {" con", false},
        {"com", false},      {"com10", false},   {"lpt", false},      {"lpt1_.txt", false}, {"conin", false},
        {"conin_", false},   {"conout_", false}, {"aux_.txt", false}, {"nul_", false},      {"", false},
        {"ааux.txt", false}, {"comA", false},    {"_con.txt", false}, {"x.con", false},     {".con", false},
    };
    // The quotes make an empty name or a trailing space visible in the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(IsDeviceName(c.name), c.device) << '"' << c.name << '"';
}

TEST(WindowsNames, TrailingDotsAndSpacesAreDropped)
{
    struct Case {
        std::string_view name, kept;
    };
    // A mixed run goes as a whole, "both. ." to "both", while inner and leading dots stay. A name
    // of dots alone is kept unchanged.
    const Case cases[] = {
        {"tochka.", "tochka"}, {"a.b..", "a.b"},       {"notes ", "notes"}, {"both. .", "both"},
        {"plain", "plain"},    {".hidden", ".hidden"}, {"...", "..."},      {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutTrailingDotsAndSpaces(c.name), c.kept) << '"' << c.name << '"';
}

}  // namespace
