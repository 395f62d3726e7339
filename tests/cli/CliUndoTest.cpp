// kalvorin-cli undo of a rename, on every platform: it never replaces, and
// keeps what it cannot put back.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "cli/CliProcess.h"
#include "platform/Utf8Path.h"
#include "support/TempDir.h"

namespace {

// An old name taken since keeps the entry under its new name, and an entry
// changed since is kept too; the rest goes back.
TEST(CliUndo, KeepsWhatItCannotPutBack)
{
    TempDir dir, maps;
    const std::string map = Utf8(maps / "rename.map");
    WriteFile(dir / "Один.txt", "one");
    WriteFile(dir / "Два.txt", "two");
    WriteFile(dir / "Три.txt", "three");
    ASSERT_EQ(RunCli({"rename", "--map", map, Utf8(dir.path())}).status, 0);
    WriteFile(dir / "Один.txt", "someone else's");
    WriteFile(dir / "dva.txt", "two, edited");

    const ProcessResult r = RunCli({"undo", map});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("odin.txt': its old name is taken; kept"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("dva.txt': changed since the run; kept"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(dir / "Один.txt"), "someone else's");
    EXPECT_EQ(ReadFile(dir / "odin.txt"), "one");
    EXPECT_EQ(ReadFile(dir / "dva.txt"), "two, edited");
    EXPECT_EQ(ReadFile(dir / "Три.txt"), "three");
}

}  // namespace
