// The pass over a whole tree, stopped in the middle: what it made is whole,
// and nothing is made after the stop.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "copyrun/DirectoryPassFixture.h"
#include "copyrun/ForwardingFileSystem.h"
#include "copyrun/PassControl.h"
#include "platform/Utf8Path.h"
#include "support/FaultyFileSystem.h"

namespace fs = std::filesystem;

namespace {

// Asks the pass to stop once it has made `copies` copies, as a stop signal
// would, between two entries.
class StopAfterCopies : public ForwardingFileSystem {
public:
    StopAfterCopies(FileSystem& inner, int copies)
        : ForwardingFileSystem(inner)
        , left_(copies)
    {
    }

    std::error_code CopyToNewName(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                                  const std::atomic<bool>& abandon, std::optional<FileId>* created) override
    {
        const std::error_code failed = Inner().CopyToNewName(sourcePath, sourceKind, targetPath, abandon, created);
        if (!failed && --left_ == 0)
            RequestStop();
        return failed;
    }

private:
    int left_;
};

TEST_F(DirectoryPassTest, TreeStoppedInTheMiddleKeepsWhatItMadeWhole)
{
    for (const char* folder : {"Один", "Два", "Три"}) {
        fs::create_directories(src / folder / PathOf("Внутри"));
        for (int i = 0; i < 4; ++i) {
            WriteFile(src / folder / ("f" + std::to_string(i)), std::string(1000, 'a' + i));
            WriteFile(src / folder / PathOf("Внутри") / ("g" + std::to_string(i)), std::string(2000, 'a' + i));
        }
    }
    StopAfterCopies stopping(SystemFileSystem(), 7);
    const PassOutcome outcome = CopyThreadFunc(host, paths, stopping, {}, true, JobsUnderTest());

    EXPECT_TRUE(outcome.stopped);
    // The files in hand as the stop came (with files in flight, those begun
    // after the seventh) are finished too.
    EXPECT_GE(outcome.copied, 7);
    EXPECT_LT(outcome.copied, 7 + static_cast<int>(JobsUnderTest()));
    int files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dst.path())) {
        if (!e.is_regular_file())
            continue;
        ++files;
        const std::string content = ReadFile(e.path());
        const std::size_t expected = e.path().parent_path().filename() == "vnutri" ? 2000 : 1000;
        EXPECT_EQ(content.size(), expected) << e.path();
    }
    EXPECT_EQ(files, outcome.copied);
    EXPECT_EQ(host.events().back(), LogEvent(ClosingLine));
}

// A folder that opens but then cannot be listed gets no copy, and is
// reported with the listing's own reason; the pass goes on.
TEST_F(DirectoryPassTest, FolderWhoseListingFailsIsReportedWithTheListingsReason)
{
    fs::create_directory(src / "Папка");
    WriteFile(src / "Папка" / "inner.txt", "i");
    WriteFile(src / "file.txt", "f");
    FaultyFileSystem files;
    files.listingFails[paths.SrcPath + "Папка" + files.Separator()] =
        std::make_error_code(std::errc::not_enough_memory);
    const PassOutcome outcome = CopyThreadFunc(host, paths, files, {}, true);

    EXPECT_EQ(outcome.copied, 1);
    EXPECT_EQ(outcome.failed, 1);
    const std::vector<RecordingHost::NotCopied> notCopied = host.notCopied();
    ASSERT_EQ(notCopied.size(), 1u);
    EXPECT_EQ(notCopied[0].name, "Папка");
    EXPECT_EQ(notCopied[0].reason, std::errc::not_enough_memory);
    EXPECT_EQ(EntryNames(dst.path()), std::set<std::string>{"file.txt"});
}

}  // namespace
