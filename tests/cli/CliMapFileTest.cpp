// kalvorin-cli's map file, on every platform: never written over, and read
// back only whole.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliProcess.h"
#include "cli/RunMap.h"
#include "platform/Utf8Path.h"
#include "support/DirectoryContents.h"
#include "support/TempDir.h"

namespace {

// A map is never written over, in a dry run too; an unfinished last row is
// left out, and a map broken elsewhere is refused whole.
TEST(CliMapFile, NeverReplacedAndReadOnlyWhole)
{
    TempDir src, dst, maps;
    const std::filesystem::path map = maps / "run.map";
    const auto copy = [&](std::vector<std::string> options) {
        options.insert(options.begin(), "copy");
        for (const std::string& arg : {std::string("--map"), Utf8(map), Utf8(src.path()), Utf8(dst.path())})
            options.push_back(arg);
        return RunCli(options);
    };
    const auto undo = [&] { return RunCli({"undo", Utf8(map)}); };
    WriteFile(src / "a.txt", "a");
    WriteFile(map, "someone's file");
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, std::vector<std::string>{"-n"}}) {
        const ProcessResult r = copy(options);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "kalvorin-cli: '" + Utf8(map) + "': File exists\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadFile(map), "someone's file");
    EXPECT_TRUE(EntryNames(dst.path()).empty());

    ProcessResult r = undo();
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not a map"), std::string::npos) << r.err;

    std::filesystem::remove(map);
    WriteFile(src / "b.txt", "b");
    ASSERT_EQ(copy({}).status, 0);
    std::string text = ReadFile(map);
    const std::string lastRow = text.substr(text.rfind('\n', text.size() - 2) + 1);
    text.resize(text.size() - 5);  // the last row cut short
    WriteFile(map, text);
    r = undo();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(EntryNames(dst.path()).size(), 1u) << "only the entry of the complete row goes";

    WriteFile(map, std::string(MapHeader) + "broken\n" + lastRow);
    r = undo();
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 3 is not a row"), std::string::npos) << r.err;
}

}  // namespace
