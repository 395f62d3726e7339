#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "copyrun/ForwardingFileSystem.h"
#include "copyrun/NameSearch.h"
#include "copyrun/TargetName.h"

namespace {

// The entries of a directory held in memory, and then `end`.
class ListingInMemory final : public DirectoryListing {
public:
    ListingInMemory(std::vector<std::string> names, ListingStep end)
        : names_(std::move(names))
        , end_(end)
    {
    }
    ListingStep Next(ListedEntry& entry) override
    {
        if (next_ == names_.size())
            return end_;
        entry = ListedEntry{names_[next_++]};
        return ListingStep::Entry;
    }
    std::optional<FileId> Identity() const override { return std::nullopt; }
    std::optional<FileId> EntryIdentity(const std::string&) const override { return std::nullopt; }

private:
    std::vector<std::string> names_;
    std::size_t next_ = 0;
    ListingStep end_;
};

// A target directory held in memory: the names in it, kept as given, and
// how many times a name was tested. Nothing reaches the disk.
class NamesInMemory : public ForwardingFileSystem {
public:
    explicit NamesInMemory(std::unordered_set<std::string> names)
        : ForwardingFileSystem(SystemFileSystem())
        , names(std::move(names))
    {
    }
    bool NameTaken(const std::string& targetPath) override
    {
        ++probes;
        return names.contains(targetPath) || unlisted.contains(targetPath);
    }
    void ToCreatedForm(std::string&) const override {}
    bool ListingShowsIfTaken(const std::string& targetPath) const override { return !unlisted.contains(targetPath); }
    // The names under `path` (a prefix that ends in "/", or "" for the
    // names without one), as the names are now.
    std::unique_ptr<DirectoryListing> List(const std::string& path, std::error_code&) override
    {
        std::vector<std::string> listed;
        for (const std::string& name : names)
            if (name.starts_with(path) && name.find('/', path.size()) == std::string::npos)
                listed.push_back(name.substr(path.size()));
        return std::make_unique<ListingInMemory>(std::move(listed), listingEnd);
    }
    std::error_code CopyToNewName(const std::string&, ListedKind, const std::string&, const std::atomic<bool>&,
                                  std::optional<FileId>*) override
    {
        return std::make_error_code(std::errc::operation_not_supported);
    }

    std::unordered_set<std::string> names;
    std::int64_t probes = 0;
    ListingStep listingEnd = ListingStep::End;
    std::unordered_set<std::string> unlisted;  // taken by the system, never listed (Windows' devices)
};

// The search as it reads: every candidate from the plain name up.
bool FindFreeFromTheStart(std::string_view base, std::string_view extension, std::size_t maxLength, FileSystem& target,
                          std::string& targetPath)
{
    for (std::int32_t counter = 0; counter < CandidateCount; ++counter) {
        targetPath.clear();
        AppendCandidate(targetPath, counter, base, maxLength);
        targetPath += extension;
        if (!target.NameTaken(targetPath))
            return true;
    }
    return false;
}

struct File {
    std::string base;        // converted
    std::string extension;   // converted, with its dot
    int times = 1;           // so many files in a row
    bool copyFails = false;  // the name is chosen but nothing is created
};

struct SearchCase {
    std::string label;
    std::size_t maxLength;
    std::unordered_set<std::string> takenBefore;
    std::vector<File> files;
    int runs = 1;  // the files again in so many runs, each with a memory of its own
};

// A name of `length` characters (at least `digits`) that differs from the
// others only in its last ones: a number of `digits` digits at the end.
std::string NumberedName(std::size_t length, int number, int digits)
{
    std::string digitsText = std::to_string(number);
    digitsText.insert(0, static_cast<std::size_t>(digits) - digitsText.size(), '0');
    return std::string(length - digitsText.size(), 'p') + digitsText;
}

std::vector<SearchCase> SearchCases()
{
    std::vector<SearchCase> cases{
        {"one name many times, gaps taken in advance",
         50,
         {"foto.jpg", "1foto.jpg", "3foto.jpg", "4foto.jpg", "7foto.jpg", "12foto.jpg"},
         {{"foto", ".jpg", 4}, {"foto", ".jpg", 1, true}, {"foto", ".jpg", 8}}},
        {"a failed copy leaves its name to the next file",
         50,
         {},
         {{"a", ".txt", 3}, {"a", ".txt", 1, true}, {"a", ".txt", 1, true}, {"a", ".txt", 2}}},
        {"bases of digits: a numbered candidate is another base's plain name",
         50,
         {"21.jpg"},
         {{"1", ".jpg", 2},
          {"11", ".jpg", 2},
          {"1", ".jpg", 3},
          {"111", ".jpg"},
          {"11", ".jpg", 2},
          {"2", ".jpg"},
          {"1", ".jpg", 4},
          {"12", ".jpg", 2}}},
        {"bases that cut to one share their candidates",
         10,
         {"2summer_ho.jpg"},
         {{"summer_holiday", ".jpg", 2},
          {"summer_holidays", ".jpg", 2},
          {"summer_hol", ".jpg"},
          {"summer_ho", ".jpg", 3},
          {"summer_holiday", ".jpg", 3},
          {"summer_ho", ".jpg", 2}}},
        {"a cut at the number's width",
         2,
         {"3a.png", "10.png"},
         {{"ab", ".png", 4},
          {"a", ".png", 3},
          {"abc", ".png", 5},
          {"a", ".png", 2},
          {"1", ".png", 3},
          {"ab", ".png", 6}}},
        {"one character: numbers from 10 on repeat 1 to 9, then nothing is left",
         1,
         {"5"},
         {{"x", "", 4}, {"y", "", 2}, {"x", "", 5}, {"x", ""}, {"y", "", 2}, {"z", ""}}},
        {"extensions keep names apart",
         50,
         {"foto.", "1foto"},
         {{"foto", ".jpg", 2}, {"foto", "", 2}, {"foto", ".", 2}, {"foto", ".png"}, {"foto", "", 1}, {"foto", ".jpg"}}},
    };
    // Long names that differ only where the numbers cut them, run again and
    // again into one target, at every maximum length around the width of
    // the numbers, with bases of digits among them.
    for (std::size_t maxLength = 2; maxLength <= 8; ++maxLength) {
        SearchCase c{"names that differ beyond the cut, run three times, maximum length " + std::to_string(maxLength),
                     maxLength,
                     {"1.jpg", "12.jpg", "p1.jpg"},
                     {},
                     3};
        for (int i = 0; i < 20; ++i) {
            c.files.push_back({NumberedName(std::max<std::size_t>(maxLength, 2), i, 2), ".jpg"});
            c.files.push_back({NumberedName(maxLength + 1, i, 2), ".jpg"});
        }
        c.files.push_back({"1", ".jpg", 3});
        c.files.push_back({"12", ".jpg", 2});
        cases.push_back(std::move(c));
    }
    return cases;
}

// Each case once with a search that looks up every candidate, and once
// with one that knows the target.
std::vector<std::pair<SearchCase, bool>> CasesLearnedAndNot()
{
    std::vector<std::pair<SearchCase, bool>> cases;
    for (const bool learned : {false, true})
        for (SearchCase& c : SearchCases())
            cases.emplace_back(std::move(c), learned);
    return cases;
}

// Whatever the order of the files and whatever was taken before, the
// remembered search chooses, file by file, the name that a search from the
// plain name chooses; also when it knows the target from its listing and
// looks up only the names that it may hold.
TEST(NameSearchTest, ChoosesTheNamesOfASearchFromThePlainName)
{
    for (const auto& [c, learned] : CasesLearnedAndNot()) {
        SCOPED_TRACE(c.label + (learned ? ", target learned" : ""));
        NamesInMemory remembered(c.takenBefore);
        NamesInMemory plain(c.takenBefore);
        for (int run = 0; run < c.runs; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            NameSearch names;
            if (learned)
                names.LearnTarget(remembered, "");
            int fileNumber = 0;
            for (const File& file : c.files) {
                for (int i = 0; i < file.times; ++i, ++fileNumber) {
                    SCOPED_TRACE("file " + std::to_string(fileNumber) + ": " + file.base + file.extension);
                    std::string chosen;
                    std::string expected;
                    const bool found = names.FindFree("", file.base, file.extension, c.maxLength, remembered, chosen);
                    ASSERT_EQ(found, FindFreeFromTheStart(file.base, file.extension, c.maxLength, plain, expected));
                    if (!found)
                        continue;
                    ASSERT_EQ(chosen, expected);
                    if (!file.copyFails) {
                        remembered.names.insert(chosen);
                        plain.names.insert(expected);
                        if (learned)
                            names.Taken();
                    }
                }
            }
        }
    }
}

// 3,000 names of 50 characters that differ only in their last ones, run
// four times into one target: their numbered names share candidates, and
// the later runs find the earlier ones' names in their way. Each name in the
// way is tested once per run, not once per file that meets it.
TEST(NameSearchTest, RunsAgainWithLongNamesTestFewNamesPerFile)
{
    constexpr int Files = 3000;
    NamesInMemory target({});
    for (int run = 0; run < 4; ++run) {
        target.probes = 0;
        NameSearch names;
        for (int i = 0; i < Files; ++i) {
            std::string chosen;
            ASSERT_TRUE(names.FindFree("", NumberedName(50, i, 8), ".jpg", 50, target, chosen));
            target.names.insert(chosen);
        }
        // The plain name and the name found, the last search's stop, and
        // the names of the earlier runs once each.
        EXPECT_LE(target.probes, 3 * Files + 2 * run * Files) << "run " << run;
    }
    EXPECT_EQ(target.names.size(), std::size_t{4 * Files});
}

TEST(NameSearchTest, StartsWhereTheLastSearchOfTheNameStopped)
{
    NamesInMemory target({"dst/__.jpg", "dst/1__.jpg"});
    NameSearch names;
    std::string chosen;

    ASSERT_TRUE(names.FindFree("dst/", "__", ".jpg", 50, target, chosen));
    EXPECT_EQ(chosen, "dst/2__.jpg");
    EXPECT_EQ(target.probes, 3);
    target.names.insert(chosen);

    // The stop is tested again (its copy may have failed), then the next.
    target.probes = 0;
    ASSERT_TRUE(names.FindFree("dst/", "__", ".jpg", 50, target, chosen));
    EXPECT_EQ(chosen, "dst/3__.jpg");
    EXPECT_EQ(target.probes, 2);

    // Another memory knows nothing of it.
    target.probes = 0;
    ASSERT_TRUE(NameSearch().FindFree("dst/", "__", ".jpg", 50, target, chosen));
    EXPECT_EQ(chosen, "dst/3__.jpg");
    EXPECT_EQ(target.probes, 4);
}

// 3,000 files of one converted name: a search from the plain name each time
// would test 4.5 million names; remembered, each file tests two, and one
// once the search is told that the run took the name it found (the first
// candidate of each width, none, 1, 10, 100 and 1000, is tested twice: no
// memory is kept for a search that stopped there).
TEST(NameSearchTest, ManyFilesOfOneNameTestFewNamesEach)
{
    constexpr int Files = 3000;
    for (const bool told : {false, true}) {
        SCOPED_TRACE(told ? "told" : "not told");
        NamesInMemory target({});
        NameSearch names;
        for (int i = 0; i < Files; ++i) {
            std::string chosen;
            ASSERT_TRUE(names.FindFree("", "__", ".jpg", 50, target, chosen));
            ASSERT_EQ(chosen, (i > 0 ? std::to_string(i) : "") + "__.jpg");
            target.names.insert(chosen);
            if (told)
                names.Taken();
        }
        EXPECT_EQ(target.probes, told ? Files + 5 : 2 * Files - 1);
    }
}

// Once every candidate was found taken, the next file of that name fails at
// once; other names are still searched.
TEST(NameSearchTest, NoFreeNameIsRememberedToo)
{
    std::unordered_set<std::string> digits;
    for (char d = '1'; d <= '9'; ++d)
        digits.insert(std::string(1, d) + ".t");
    NamesInMemory target(digits);
    target.names.insert("x.t");
    NameSearch names;
    std::string chosen;

    EXPECT_FALSE(names.FindFree("", "x", ".t", 1, target, chosen));
    EXPECT_EQ(target.probes, CandidateCount);

    target.probes = 0;
    EXPECT_FALSE(names.FindFree("", "xyz", ".t", 1, target, chosen));
    EXPECT_EQ(target.probes, 0);

    EXPECT_TRUE(names.FindFree("", "y", ".t", 1, target, chosen));
    EXPECT_EQ(chosen, "y.t");
}

// Into a target it has read, a run of names that clash with nothing
// looks up almost none of them (a name whose hash meets a known one's is
// looked up); names that clash with the target's are looked up as before,
// also where the target shows them in capitals, for a file system that
// ignores case.
TEST(NameSearchTest, ALearnedTargetIsAskedOnlyAboutNamesItMayHold)
{
    constexpr int Files = 3000;
    NamesInMemory target({"dst/old.jpg", "dst/1old.jpg", "dst/FOTO.JPG"});
    NameSearch names;
    names.LearnTarget(target, "dst/");
    for (int i = 0; i < Files; ++i) {
        std::string chosen;
        ASSERT_TRUE(names.FindFree("dst/", "new" + std::to_string(i), ".jpg", 50, target, chosen));
        ASSERT_EQ(chosen, "dst/new" + std::to_string(i) + ".jpg");
        target.names.insert(chosen);
        names.Taken();
    }
    EXPECT_LE(target.probes, Files / 100);

    target.probes = 0;
    std::string chosen;
    ASSERT_TRUE(names.FindFree("dst/", "old", ".jpg", 50, target, chosen));
    EXPECT_EQ(chosen, "dst/2old.jpg");
    EXPECT_GE(target.probes, 2);
    target.probes = 0;
    ASSERT_TRUE(names.FindFree("dst/", "foto", ".jpg", 50, target, chosen));
    EXPECT_EQ(chosen, "dst/foto.jpg");  // the names in memory tell case apart
    EXPECT_EQ(target.probes, 1);
}

// What the target's listing cannot tell is always looked up: names the
// system keeps without listing them, and every name of a target whose
// listing broke off or that another program writes into meanwhile.
TEST(NameSearchTest, WhatTheListingCannotTellIsLookedUp)
{
    struct Case {
        std::string label;
        std::function<void(NamesInMemory&)> before;  // before the listing is read
        std::string base;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"a name no listing shows", [](NamesInMemory& target) { target.unlisted.insert("dst/con.txt"); }, "con",
         "dst/1con.txt"},
        {"a listing that broke off",
         [](NamesInMemory& target) {
             target.names.insert("dst/a.txt");
             target.listingEnd = ListingStep::ReadError;
         },
         "b", "dst/b.txt"},
        {"a listing too long to read to its end",
         [](NamesInMemory& target) {
             for (int i = 0; i <= KnownTargetNames::MaxListed; ++i)
                 target.names.insert("dst/" + std::to_string(i) + ".txt");
         },
         "new", "dst/new.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NamesInMemory target({});
        c.before(target);
        NameSearch names;
        names.LearnTarget(target, "dst/");
        std::string chosen;
        ASSERT_TRUE(names.FindFree("dst/", c.base, ".txt", 50, target, chosen));
        EXPECT_EQ(chosen, c.expected);
        EXPECT_GE(target.probes, 1);
    }
}

// A name taken after the listing was read is taken unasked; its copy finds
// it taken, and from then on every name is looked up.
TEST(NameSearchTest, ANameTakenSinceTheListingEndsWhatTheSearchKnew)
{
    NamesInMemory target({});
    NameSearch names;
    names.LearnTarget(target, "dst/");
    target.names.insert("dst/a.txt");
    std::string chosen;
    ASSERT_TRUE(names.FindFree("dst/", "a", ".txt", 50, target, chosen));
    EXPECT_EQ(chosen, "dst/a.txt");
    EXPECT_EQ(target.probes, 0);

    names.TakenMeanwhile();
    ASSERT_TRUE(names.FindFree("dst/", "a", ".txt", 50, target, chosen));
    EXPECT_EQ(chosen, "dst/1a.txt");
    target.probes = 0;
    ASSERT_TRUE(names.FindFree("dst/", "b", ".txt", 50, target, chosen));
    EXPECT_EQ(target.probes, 1);
}

}  // namespace
