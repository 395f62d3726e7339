// The naming and the copy of one file on POSIX: names that Windows cannot
// hold, links, and bytes that are not UTF-8.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "copyrun/CopyOneFile.h"
#include "copyrun/NamingCases.h"
#include "support/DirectoryContents.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

namespace {

TEST(CopyOneFileOnPosix, NamesEachFileByTheNamingRules)
{
    ExpectNamedByTheRules({
        // Names Windows cannot hold: it drops a trailing dot, "\\" parts a path
        // and ":" names a drive or a stream there.
        {"trailing dot stays alone", "name.", 50, {}, "name."},
        {"backslash after the dot: no extension", "a.b\\c", 50, {}, "a_b_c"},
        {"colon after the dot: no extension", "a.b:c", 50, {}, "a_b_c"},
        {"colon before the dot", "a:b.c", 50, {}, "a_b.c"},
        // The links a test can make there.
        {"dangling link takes the name", "Фото.JPG", 50, {{"foto.jpg", Kind::DanglingLink}}, "1foto.jpg"},
    });
}

// The source is read through its own name, bytes unchanged, whatever the
// name converts to: stray bytes, each converted to "_".
TEST(CopyOneFileOnPosix, ReadsTheSourceByItsUnconvertedName)
{
    TempDir src, dst;
    RecordingHost log;
    const std::string name = "Ёлка \xff\xfe.TXT";
    WriteFile(src / name, "tree");
    const FileResult result = CopyAlone(name, {src.slashed(), dst.slashed()}, 50, log, SystemFileSystem());
    EXPECT_EQ(result.outcome, FileOutcome::Copied);
    EXPECT_FALSE(result.reason);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(dst / "jolka___.txt"), "tree");
}

}  // namespace
