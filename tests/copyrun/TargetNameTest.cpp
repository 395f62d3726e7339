// The cut of a candidate to the maximum length, with the number in front:
// by default a cut stops where the length says; squeezed, it also drops
// the separator it leaves at the end, as squeezing keeps none there.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "copyrun/TargetName.h"

namespace {

TEST(TargetName, CandidateIsCutToTheMaximumLength)
{
    const struct {
        const char* label;
        std::int32_t counter;
        const char* base;
        std::size_t maxLength;
        bool squeeze;
        const char* candidate;
    } cases[] = {
        {"default: the cut may end in a hyphen", 0, "foo-bar", 4, false, "foo-"},
        {"default: the cut may end in a low line", 1, "foo_bar", 5, false, "1foo_"},
        {"squeezed: the hyphen the cut leaves goes", 0, "foo-bar", 4, true, "foo"},
        {"squeezed: with the number in front", 1, "foo-bar", 5, true, "1foo"},
        {"squeezed: a low line alike", 12, "a_b", 3, true, "12a"},
        {"squeezed: a cut within a word stays", 0, "foo-bar", 6, true, "foo-ba"},
        {"squeezed: no cut, nothing dropped", 0, "foo-bar", 7, true, "foo-bar"},
        {"squeezed: a name of one separator, not cut, stays", 0, "-", 50, true, "-"},
        {"squeezed: the number alone is never dropped", 1, "-", 1, true, "1"},
    };
    for (const auto& c : cases) {
        std::string out = "dst/";
        AppendCandidate(out, c.counter, c.base, c.maxLength, c.squeeze);
        EXPECT_EQ(out, std::string("dst/") + c.candidate) << c.label;
    }
}

}  // namespace
