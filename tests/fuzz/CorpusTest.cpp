/*
 * Replays stored fuzz inputs as ordinary tests: each target pairs a corpus directory with a check
 * function, and one parameterized test passes the content of the files there to that function.
 */
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "fuzz/CandidateCheck.h"
#include "fuzz/ConversionCheck.h"
#include "fuzz/LinesCheck.h"
#include "fuzz/MaxLengthCheck.h"
#include "fuzz/SchemeCheck.h"
#include "fuzz/SplitCheck.h"
#include "support/DirectoryContents.h"

namespace {

struct FuzzTarget {
    const char* name;  // fuzz_<name>, its corpus in fuzz/corpus/<name>/
    // An empty result means the input passed; other text is shown by the failed expectation.
    std::string (*fault)(std::string_view input);
};

// Found by GoogleTest through argument-dependent lookup; without it a failure would print the
// struct as raw bytes.
void PrintTo(const FuzzTarget& target, std::ostream* os)
{
    *os << target.name;
}

class CorpusTest : public testing::TestWithParam<FuzzTarget> {};

TEST_P(CorpusTest, EveryInputKeepsTheRules)
{
    const std::filesystem::path corpus = std::filesystem::path(KALVORIN_FUZZ_CORPUS) / GetParam().name;
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    const std::map<std::string, std::string> inputs = FileContents(corpus);
    // With no files the loop below would check nothing and still pass.
    ASSERT_FALSE(inputs.empty()) << corpus << " holds no input";
    for (const auto& [file, input] : inputs)
        EXPECT_EQ(GetParam().fault(input), "") << (corpus / file).string();
}

// Each name also ends the test's name, as in `EveryInputKeepsTheRules/max_length`, so it must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusTest,
                         testing::Values(FuzzTarget{"conversion", ConversionFault}, FuzzTarget{"lines", LinesFault},
                                         FuzzTarget{"split", SplitFault}, FuzzTarget{"candidate", CandidateFault},
                                         FuzzTarget{"max_length", MaxLengthFault}, FuzzTarget{"scheme", SchemeFault}),
                         [](const testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

}  // namespace
