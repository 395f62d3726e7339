// kalvorin-cli's naming options: --scheme, --separator, --squeeze and
// --list-schemes, in convert and copy alike.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The separator's value is itself a hyphen and stands as an argument of its own, so these runs
// also need the program to take "-" as a value and not as an option.
const std::vector<std::string> WebHyphens = {"--scheme", "web", "--separator", "-", "--squeeze"};

// Takes args by value and appends to that copy, so a shared list such as WebHyphens stays as it is
// and calls can nest: command first, then options, then operands.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(CliScheme, ConvertFollowsTheNamingOptions)
{
    // In plain the dot is one more character to replace, while fileName keeps it and converts base
    // and extension apart. Under kalvorin, ").JPG" gives "__jpg" in the first form and "_.jpg" in
    // the second. With --squeeze a run becomes one separator, and those at the start of the name
    // or the end of the base go: " (1).JPG" ends as "-1.jpg".
    struct {
        std::vector<std::string> options;
        const char* name;
        const char* plain;     // the whole name as one
        const char* fileName;  // --file-names
    } const cases[] = {
        {WebHyphens, "Фото 2024 (1).JPG", "foto-2024-1-jpg", "foto-2024-1.jpg"},
        {{"--scheme=ua"}, "Їжак і ґанок є.png", "yizhak_i_ganok_ye_png", "yizhak_i_ganok_ye.png"},
        {{"--scheme", "gost-b", "--squeeze"}, "  Щука (копия).TXT", "shhuka_kopiya_txt", "shhuka_kopiya.txt"},
        {{"--scheme", "icao", "--separator=-"}, "crème brûlée.pdf", "creme-brulee-pdf", "creme-brulee.pdf"},
        {{"--scheme", "kalvorin"}, "Фото 2024 (1).JPG", "foto_2024__1__jpg", "foto_2024__1_.jpg"},
        {{"--separator", "-"}, "Фото (1).JPG", "foto--1--jpg", "foto--1-.jpg"},
    };
    for (const auto& c : cases) {
        ProcessResult r = RunCli(With(With({"convert"}, c.options), {c.name}));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string(c.plain) + "\n") << c.name;
        // Standard input, a name a line, as the names given.
        r = RunCli(With({"convert"}, c.options), std::string(c.name) + "\r\n" + c.name);
        // The first line ends in CR LF and the last has no line end at all, yet both must come out
        // ended by a single LF.
        EXPECT_EQ(r.out, std::string(c.plain) + "\n" + c.plain + "\n") << c.name;
        // The NUL is added as a char because a string literal "\0" would count as empty and add
        // nothing. The empty list leaves the command without operands, so the names come from
        // standard input.
        r = RunCli(With(With({"convert", "-0"}, c.options), {}), std::string(c.name) + '\0' + c.name + '\0');
        EXPECT_EQ(r.out, std::string(c.plain) + '\0' + c.plain + '\0') << c.name;
        r = RunCli(With(With({"convert", "--file-names"}, c.options), {c.name}));
        EXPECT_EQ(r.out, std::string(c.fileName) + "\n") << c.name;
    }
}

TEST(CliScheme, EmptyNamesAreStillRefused)
{
    // Only the empty second line accounts for the status 1: the hard sign comes out as a lone
    // separator, which still counts as a name.
    const ProcessResult r = RunCli(With({"convert"}, WebHyphens), "a\n\nъ\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "a\n\n-\n");
}

// A copy names each file as convert --file-names shows it, in every scheme.
TEST(CliScheme, CopyNamesFilesAsConvertShowsThem)
{
    // These must stay distinct after conversion in each scheme below, since a copy puts a number
    // in front of a clashing name and convert does not.
    const std::vector<std::string> names = {"Фото 2024 (1).JPG", "Їжак.png", "crème brûlée.pdf",
                                            "Łódź — 2.txt",      "(1).jpg",  "Згорани.doc"};
    for (const std::vector<std::string>& options :
         {WebHyphens, std::vector<std::string>{"--scheme", "ua"}, std::vector<std::string>{"--scheme=gost-b"}}) {
        // Fresh directories for each set of options, so that names left by one scheme neither
        // clash with the next one's nor show up in its listing.
        TempDir src, dst;
        std::string lines;
        for (const std::string& name : names) {
            WriteFile(src / name, name);
            lines += name + "\n";
        }
        const ProcessResult copy = RunCli(With(With({"copy"}, options), {src.path(), dst.path()}));
        ASSERT_EQ(copy.status, 0) << copy.out << copy.err;
        std::vector<std::string> copied;
        for (const fs::directory_entry& e : fs::directory_iterator(dst.path()))
            copied.push_back(e.path().filename().string());
        // A directory iterator gives entries in no set order, so both lists are sorted and
        // compared as sets of names.
        std::sort(copied.begin(), copied.end());

        const ProcessResult shown = RunCli(With({"convert", "--file-names"}, options), lines);
        std::vector<std::string> printed = OutputLines(shown.out);
        std::sort(printed.begin(), printed.end());
        EXPECT_EQ(printed, copied);
    }
}

// Squeezed, a cut to the maximum length leaves no separator at the end of
// the base, in the copy and in what convert shows alike.
TEST(CliScheme, SqueezedCutEndsInNoSeparator)
{
    // The length limits the base alone. "fooo bar" becomes "fooo-bar", cut to 5 "fooo-", and
    // squeezing drops the hyphen; the last row, without --squeeze, keeps it. For "yizhak_i_ganok"
    // a cut at 5 falls inside a word and leaves "yizha", while one at 7 gives "yizhak_" and so
    // "yizhak".
    const struct {
        std::vector<std::string> options;
        const char* name;
        const char* named;
    } cases[] = {
        {With(WebHyphens, {"-l", "5"}), "fooo bar.txt", "fooo.txt"},
        {With(WebHyphens, {"-l", "5"}), "Фото 2024.jpg", "foto.jpg"},
        {{"--scheme", "ua", "--squeeze", "-l", "5"}, "Їжак і ґанок.png", "yizha.png"},
        {{"--scheme", "ua", "--squeeze", "-l", "7"}, "Їжак і ґанок.png", "yizhak.png"},
        {{"--scheme", "web", "--separator", "-", "-l", "5"}, "fooo bar.txt", "fooo-.txt"},
    };
    for (const auto& c : cases) {
        const ProcessResult shown = RunCli(With(With({"convert", "--file-names"}, c.options), {c.name}));
        EXPECT_EQ(shown.out, std::string(c.named) + "\n") << c.name;
        TempDir src, dst;
        WriteFile(src / c.name, c.name);
        const ProcessResult copy = RunCli(With(With({"copy"}, c.options), {src.path(), dst.path()}));
        ASSERT_EQ(copy.status, 0) << copy.out << copy.err;
        EXPECT_TRUE(fs::exists(dst / c.named)) << c.name;
    }
}

TEST(CliScheme, WebHyphensGiveTheNamesSearchEnginesAskFor)
{
    TempDir src, dst;
    WriteFile(src / "Фото 2024 (1).JPG", "a");
    // The space before the dot is squeezed away, so both files want foto-2024-1.jpg and one gets a
    // 1 in front, with no separator after it. Which one depends on the listing order, so the
    // contents are not compared.
    WriteFile(src / "Фото 2024 (1) .jpg", "b");
    const ProcessResult r = RunCli(With(With({"copy"}, WebHyphens), {src.path(), dst.path()}));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(fs::exists(dst / "foto-2024-1.jpg"));
    EXPECT_TRUE(fs::exists(dst / "1foto-2024-1.jpg"));
}

TEST(CliScheme, ListSchemesNamesEachWithItsSource)
{
    const ProcessResult r = RunCli({"--list-schemes"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = OutputLines(r.out);
    // Must stop the test on a mismatch, since the loop below runs over lines and would index past
    // the end of names if there were more.
    ASSERT_EQ(lines.size(), 5u) << r.out;
    // The trailing space makes each prefix match a whole scheme name, and the array also fixes the
    // order of the list.
    const char* const names[] = {"kalvorin ", "gost-b ", "icao ", "ua ", "web "};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].starts_with(names[i])) << lines[i];
        EXPECT_NE(lines[i].find("Source: "), std::string::npos) << lines[i];
    }
}

// clang-format off
TEST(CliScheme, RefusedValuesAreUsageErrors)
{
    // Scheme names are matched by case, so "Web" is refused, and --list-schemes is accepted only
    // without a command. Where says holds just an option's name, the rest of the message is left
    // open.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"convert", "--scheme", "iso9", "x"}, "invalid argument 'iso9' for '--scheme'"},
        {{"copy", "--scheme", "Web", "a", "b"}, "invalid argument 'Web' for '--scheme'"},
        {{"convert", "--separator", ".", "x"}, "invalid argument '.' for '--separator'"},
        {{"convert", "--separator", "--", "x"}, "--separator"},
        {{"copy", "a", "b", "--scheme"}, "--scheme"},
        {{"--list-schemes", "extra"}, "extra operand 'extra'"},
        {{"convert", "--list-schemes"}, "unrecognized option '--list-schemes'"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 64) << c.says;
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> lines = OutputLines(r.err);
        // The error and a hint after it; the assertion also guards the access to lines[0].
        ASSERT_EQ(lines.size(), 2u) << r.err;
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
}
// clang-format on

}  // namespace
