// The files in flight the Qt window takes from its command line.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/StartJobs.h"

namespace {

// One command line and its expected outcome. When jobs is empty the row expects a refusal, and its
// rest is not looked at.
struct Case {
    const char* label;
    std::vector<std::string> arguments;  // after the program's name
    std::vector<std::string> rest;       // what the window reads next
    std::optional<std::size_t> jobs;     // none when refused
};

// GoogleTest finds this by argument type and prints the label where it would otherwise dump the
// parameter's bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.label;
}

class TakeJobs : public testing::TestWithParam<Case> {};

// For "a --jobs 8 b" the call must return 8 and take both words out, leaving the program's name, a
// and b in order.
TEST_P(TakeJobs, LeavesTheRestAsItWas)
{
    const Case& c = GetParam();
    std::vector<std::string> arguments{"kalvorin"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // Copied before the call, which edits the list in place, so that a refusal can be checked to
    // have changed nothing.
    const std::vector<std::string> given = arguments;
    std::string error;
    const std::optional<std::size_t> jobs = TakeJobsArgument(arguments, error);
    // A refusal has three parts: no value, an error text and an untouched list.
    if (!c.jobs) {
        EXPECT_FALSE(jobs);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(arguments, given);
        return;
    }
    ASSERT_TRUE(jobs) << error;
    EXPECT_EQ(*jobs, c.jobs);
    std::vector<std::string> rest{"kalvorin"};
    rest.insert(rest.end(), c.rest.begin(), c.rest.end());
    EXPECT_EQ(arguments, rest);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, TakeJobs, testing::Values(
    Case{"none", {"a", "b"}, {"a", "b"}, JobsSuitingTheTarget},
    Case{"among_folders", {"a", "--jobs", "8", "b"}, {"a", "b"}, 8},
    Case{"with_equals", {"--jobs=64", "--help"}, {"--help"}, 64},
    Case{"after_dashes_a_folder", {"--", "--jobs=4"}, {"--", "--jobs=4"}, JobsSuitingTheTarget},
    Case{"without_value", {"a", "--jobs"}, {}, std::nullopt},
    Case{"zero", {"--jobs", "0"}, {}, std::nullopt},
    Case{"too_many", {"--jobs=65"}, {}, std::nullopt},
    Case{"not_a_number", {"--jobs", "x"}, {}, std::nullopt}));
// clang-format on

}  // namespace
