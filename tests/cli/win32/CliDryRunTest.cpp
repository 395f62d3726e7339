// kalvorin-cli.exe's dry run against its real run: the same exit status and
// the same reasons wherever the real run refuses or fails, found without
// writing anything. The read-only volume is a read-only tmpfs (its root
// marked read-only too, which Wine shows as the directory's security) that
// tools/test-windows.sh mounts when run as root and names in
// KALVORIN_READ_ONLY_DISK; Wine reports no read-only volume itself.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliProcess.h"
#include "platform/Utf8Path.h"
#include "support/TempDir.h"

namespace {

// Runs `args` after "copy", once with --dry-run and once for real (the dry
// run first: it must leave nothing the real run could meet), and expects
// the same verdict and, unless Wine's own answer differs from Windows',
// the same reasons from both.
void ExpectTheDryRunToTellTheTruth(const std::vector<std::string>& args, int status, bool sameReasons = true)
{
    std::vector<std::string> dryArgs{"copy", "--dry-run"};
    dryArgs.insert(dryArgs.end(), args.begin(), args.end());
    std::vector<std::string> realArgs{"copy"};
    realArgs.insert(realArgs.end(), args.begin(), args.end());

    const ProcessResult dry = RunCli(dryArgs);
    const ProcessResult real = RunCli(realArgs);
    EXPECT_EQ(real.status, status) << real.err;
    EXPECT_EQ(dry.status, real.status) << dry.err;
    if (sameReasons) {
        EXPECT_EQ(dry.err, real.err);
    }
    EXPECT_EQ(dry.err.find("Unknown error"), std::string::npos) << dry.err;
}

class CliDryRun : public testing::Test {
protected:
    void SetUp() override { WriteFile(source.path() / PathOf("Фото.jpg"), "photo"); }

    TempDir source;
};

TEST_F(CliDryRun, FailsWhereTheRealRunFailsOnAReadOnlyVolume)
{
    const char* disk = std::getenv("KALVORIN_READ_ONLY_DISK");
    if (!disk || !*disk)
        GTEST_SKIP() << "no read-only disk: tools/test-windows.sh mounts one when run as root";
    const std::string readOnly = disk;

    SCOPED_TRACE("a target that cannot be created there");
    ExpectTheDryRunToTellTheTruth({"--create-target", Utf8(source.path()), readOnly + "\\sub"}, 2);
    SCOPED_TRACE("a target that takes no file");
    ExpectTheDryRunToTellTheTruth({Utf8(source.path()), readOnly}, 1);
}

TEST_F(CliDryRun, FailsANameTooLongAsTheRealRun)
{
    // "щ" converts to four letters: 70 of them make a name of 280. Wine
    // answers the real copy with "File not found", where Windows names the
    // length as the dry run does.
    std::wstring name(70, L'щ');
    WriteFile(source.path() / (name + L".txt"), "long");
    TempDir target;
    ExpectTheDryRunToTellTheTruth({"-l", "400", Utf8(source.path()), Utf8(target.path())}, 1, false);
}

TEST_F(CliDryRun, RefusesADeviceAsTarget)
{
    for (const std::string& device : {std::string("\\\\.\\NUL"), Utf8(source.path()) + "\\CON"}) {
        SCOPED_TRACE(device);
        ExpectTheDryRunToTellTheTruth({"--create-target", Utf8(source.path()), device}, 2);
    }
}

}  // namespace
