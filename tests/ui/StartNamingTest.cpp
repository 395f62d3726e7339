// The naming options either window takes from its command line, and the
// title that tells them.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/StartNaming.h"

namespace {

// A null scheme marks a row that must be refused; its rest, separator and squeeze are then only
// fillers that no check reads.
struct Case {
    const char* label;
    std::vector<std::string> arguments;  // after the program's name
    std::vector<std::string> rest;       // what the window reads as folders
    const char* scheme;                  // none when refused
    char separator;
    bool squeeze;
};

// Names the row in GoogleTest's messages by its label.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.label;
}

class TakeNaming : public testing::TestWithParam<Case> {};

// The options may stand between the folders: "a --scheme web --separator - b --squeeze" must leave
// a and b, in that order, behind the program's name.
TEST_P(TakeNaming, LeavesTheFoldersAsTheyWere)
{
    const Case& c = GetParam();
    std::vector<std::string> arguments{"kalvorin"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // The call edits its argument, so the refusal branch needs this copy to compare with.
    const std::vector<std::string> given = arguments;
    std::string error;
    const std::optional<NamingOptions> naming = TakeNamingArguments(arguments, error);
    // In the row "a --scheme" the list must keep both words, although the option was recognised
    // before its value was found missing.
    if (!c.scheme) {
        EXPECT_FALSE(naming);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(arguments, given);
        return;
    }
    ASSERT_TRUE(naming) << error;
    EXPECT_EQ(naming->scheme->name, c.scheme);
    EXPECT_EQ(naming->separator, c.separator);
    EXPECT_EQ(naming->squeeze, c.squeeze);
    // The program's name has to survive as the first element, ahead of the folders.
    std::vector<std::string> rest{"kalvorin"};
    rest.insert(rest.end(), c.rest.begin(), c.rest.end());
    EXPECT_EQ(arguments, rest);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, TakeNaming, testing::Values(
    Case{"none", {"a", "b"}, {"a", "b"}, "kalvorin", '_', false},
    Case{"scheme_with_equals", {"--scheme=ua", "a"}, {"a"}, "ua", '_', false},
    Case{"all_three_among_folders", {"a", "--scheme", "web", "--separator", "-", "b", "--squeeze"}, {"a", "b"}, "web", '-', true},
    Case{"separator_with_equals", {"--separator=-"}, {}, "kalvorin", '-', false},
    Case{"after_dashes_a_folder", {"--", "--scheme=ua"}, {"--", "--scheme=ua"}, "kalvorin", '_', false},
    Case{"other_options_left_alone", {"--help", "--scheme", "icao"}, {"--help"}, "icao", '_', false},
    Case{"unknown_scheme", {"--scheme=iso9"}, {}, nullptr, '_', false},
    Case{"scheme_without_value", {"a", "--scheme"}, {}, nullptr, '_', false},
    Case{"refused_separator", {"--separator", "."}, {}, nullptr, '_', false}));
// clang-format on

TEST(TitleWithNaming, NamesWhatIsNotTheDefault)
{
    // Default options leave the title bare. The object is then changed step by step, so each check
    // builds on the settings before it.
    NamingOptions naming;
    EXPECT_EQ(TitleWithNaming("Kalvorin", naming), "Kalvorin");
    naming.scheme = FindNamingScheme("ua");
    EXPECT_EQ(TitleWithNaming("Kalvorin", naming), "Kalvorin [ua]");
    naming.scheme = FindNamingScheme("web");
    naming.separator = '-';
    naming.squeeze = true;
    // The parts come in a fixed order: scheme, separator, squeeze.
    EXPECT_EQ(TitleWithNaming("Kalvorin", naming), "Kalvorin [web, separator -, squeeze]");
    // The separator is still '-' from the step above, so the brackets appear, and then even the
    // default scheme is named in them.
    naming.scheme = &KalvorinScheme();
    naming.squeeze = false;
    EXPECT_EQ(TitleWithNaming("Kalvorin", naming), "Kalvorin [kalvorin, separator -]");
}

}  // namespace
