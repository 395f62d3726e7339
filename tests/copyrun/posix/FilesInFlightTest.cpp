// Files in flight: a pass that writes several files at once names, counts
// and logs them exactly as one at a time, whatever happens in between
// (clashing names, copies that fail, names another program takes
// meanwhile), and a stop treats every file in hand alike.

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "copyrun/DirectoryPass.h"
#include "copyrun/ForwardingFileSystem.h"
#include "copyrun/PassControl.h"
#include "copyrun/RunState.h"
#include "support/DirectoryContents.h"
#include "support/FaultyFileSystem.h"
#include "support/PassLines.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "support/posix/ListingOrder.h"

namespace fs = std::filesystem;

namespace {

// What a pass did, as its window and its target show it.
struct PassSeen {
    std::vector<std::string> events;  // the target's path written as "DST/"
    std::vector<RecordingHost::NotCopied> notCopied;
    std::map<std::string, std::string> target;
    PassOutcome outcome;
    std::int32_t processed = 0;
};

struct InFlightCase {
    const char* name;
    // Fills the source and, before the pass, the target.
    std::function<void(const fs::path& src, const fs::path& dst)> fill;
    std::map<std::string, std::errc> failing;  // by source entry name
    std::set<std::string> takenMeanwhile;      // by target entry name
};

void PrintTo(const InFlightCase& c, std::ostream* os)
{
    *os << c.name;
}

// Files whose names all convert to "foto_.jpg" ("Фото" and one sign each),
// the hidden and folder entries `between` among them.
void ClashingPhotos(const fs::path& src, int count, bool between)
{
    const std::string marks = " !#$%&'()+,;=@[]^`{}~";
    for (int i = 0; i < count; ++i)
        WriteFile(src / ("Фото" + marks.substr(i % marks.size(), 1) + std::to_string(i / 21) + ".jpg"),
                  "photo " + std::to_string(i));
    if (between) {
        WriteFile(src / ".hidden", "h");
        fs::create_directory(src / "Папка");
        fs::create_directory(src / ".skryto");
    }
}

PassSeen RunWith(const InFlightCase& c, const TempDir& src, std::size_t jobs)
{
    TempDir dst;
    c.fill(src.path(), dst.path());
    FaultyFileSystem files;
    for (const auto& [name, reason] : c.failing)
        files.copyFails[src.slashed() + name] = std::make_error_code(reason);
    for (const std::string& name : c.takenMeanwhile)
        files.takenMeanwhile.insert(dst.slashed() + name);
    RecordingHost host;
    MaxFNameLen = 12;
    PassSeen seen;
    seen.outcome = CopyThreadFunc(host, {src.slashed(), dst.slashed()}, files, {}, false, jobs);
    seen.processed = ProcessedCount;
    EXPECT_TRUE(files.takenMeanwhile.empty()) << "a name to be taken meanwhile was never tried";
    for (std::string event : host.events()) {
        for (std::size_t at; (at = event.find(dst.slashed())) != std::string::npos;)
            event.replace(at, dst.slashed().size(), "DST/");
        seen.events.push_back(event);
    }
    seen.target = FileContents(dst.path());
    seen.notCopied = host.notCopied();
    return seen;
}

class FilesInFlight : public testing::TestWithParam<InFlightCase> {};

TEST_P(FilesInFlight, GiveTheNamesAndLogOfOneAtATime)
{
    const InFlightCase& c = GetParam();
    TempDir src;
    c.fill(src.path(), {});
    const PassSeen alone = RunWith(c, src, 1);
    ASSERT_FALSE(alone.target.empty());
    ASSERT_EQ(alone.outcome.failed, static_cast<std::int32_t>(c.failing.size()));
    for (const std::size_t jobs : {2, 8}) {
        const PassSeen many = RunWith(c, src, jobs);
        EXPECT_EQ(many.events, alone.events) << jobs << " in flight";
        EXPECT_EQ(many.target, alone.target) << jobs << " in flight";
        EXPECT_EQ(many.notCopied, alone.notCopied) << jobs << " in flight";
        EXPECT_EQ(many.outcome, alone.outcome) << jobs << " in flight";
        EXPECT_EQ(many.processed, alone.processed) << jobs << " in flight";
    }
}

// Each fill writes the source only when given no target.
void Photos(const fs::path& src, const fs::path& dst, int count, bool between,
            const std::vector<std::string>& taken = {})
{
    if (dst.empty()) {
        ClashingPhotos(src, count, between);
        return;
    }
    for (const std::string& name : taken)
        WriteFile(dst / name, "earlier");
}

// One case a line, as a table reads best.
// clang-format off
const InFlightCase InFlightCases[] = {
    {"clashes", [](const fs::path& s, const fs::path& d) { Photos(s, d, 40, false); }, {}, {}},
    {"clashes_with_earlier_names_and_entries_between",
     [](const fs::path& s, const fs::path& d) { Photos(s, d, 40, true, {"foto_0.jpg", "2foto_0.jpg", "5foto_1.jpg"}); }, {}, {}},
    {"failures_in_the_middle", [](const fs::path& s, const fs::path& d) { Photos(s, d, 40, true); },
     {{"Фото!0.jpg", std::errc::permission_denied}, {"Фото%0.jpg", std::errc::io_error},
      {"Фото 1.jpg", std::errc::no_space_on_device}}, {}},
    {"names_taken_meanwhile", [](const fs::path& s, const fs::path& d) { Photos(s, d, 40, true); },
     {}, {"foto_0.jpg", "1foto_0.jpg", "3foto_1.jpg", "4foto_1.jpg"}},
    {"failures_and_names_taken_meanwhile", [](const fs::path& s, const fs::path& d) { Photos(s, d, 40, true, {"1foto_1.jpg"}); },
     {{"Фото#0.jpg", std::errc::io_error}}, {"2foto_0.jpg", "foto_1.jpg"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Fixtures, FilesInFlight, testing::ValuesIn(InFlightCases),
                         [](const testing::TestParamInfo<InFlightCase>& info) { return info.param.name; });

// The system's file system, but every file's content is held before it is
// written until the test opens the gate: a test then knows which files are
// in hand.
class GateBeforeWriting : public ForwardingFileSystem {
public:
    GateBeforeWriting()
        : ForwardingFileSystem(SystemFileSystem())
    {
    }

    std::unique_ptr<PendingCopy> BeginCopy(const std::string& sourcePath, ListedKind sourceKind,
                                           const std::string& dstPath, const std::atomic<bool>& abandon) override
    {
        return std::make_unique<HeldCopy>(Inner().BeginCopy(sourcePath, sourceKind, dstPath, abandon), *this);
    }

    // Waits until `count` files are held; false after ten seconds without.
    bool WaitUntilHeld(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return held_ >= count; });
    }

    void Open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

    int held() const { return held_; }

private:
    class HeldCopy final : public PendingCopy {
    public:
        HeldCopy(std::unique_ptr<PendingCopy> inner, GateBeforeWriting& gate)
            : inner_(std::move(inner))
            , gate_(gate)
        {
        }
        std::error_code Write() override
        {
            {
                std::unique_lock lock(gate_.mutex_);
                ++gate_.held_;
                gate_.changed_.notify_all();
                gate_.changed_.wait(lock, [this] { return gate_.open_; });
            }
            return inner_->Write();
        }
        std::error_code Publish(const std::string& targetPath, std::optional<FileId>* created) override
        {
            return inner_->Publish(targetPath, created);
        }

    private:
        std::unique_ptr<PendingCopy> inner_;
        GateBeforeWriting& gate_;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    int held_ = 0;
    bool open_ = false;
};

// A stop while three files are in hand, once or twice: once, the three are
// finished (the first three of the listing) and no later one is begun;
// twice, all three are abandoned, each with its failure logged, and nothing
// is left in the target, not even a hidden file.
class FilesInFlightStop : public testing::TestWithParam<int> {};

TEST_P(FilesInFlightStop, TreatsEveryFileInHandAlike)
{
    const bool twice = GetParam() == 2;
    constexpr int Jobs = 3;
    TempDir src, dst;
    for (int i = 0; i < 8; ++i)
        WriteFile(src / ("f" + std::to_string(i)), "content " + std::to_string(i));
    GateBeforeWriting gate;
    RecordingHost host;
    MaxFNameLen = 50;
    PassOutcome outcome;
    std::thread pass([&] { outcome = CopyThreadFunc(host, {src.slashed(), dst.slashed()}, gate, {}, false, Jobs); });
    const bool held = gate.WaitUntilHeld(Jobs);
    if (twice)
        AbandonCopies();
    else
        RequestStop();
    gate.Open();
    pass.join();
    ClaimPass();  // lifts the abandonment for the tests that follow
    ReleasePass();

    ASSERT_TRUE(held) << "fewer files in hand than workers: " << gate.held();
    EXPECT_EQ(gate.held(), Jobs) << "a file was begun after the stop";
    EXPECT_TRUE(outcome.stopped);
    std::vector<std::string> inHand = ListingOrder(src.path());
    inHand.resize(Jobs);
    std::vector<std::string> failed;
    for (const RecordingHost::NotCopied& file : host.notCopied()) {
        failed.push_back(file.name);
        EXPECT_EQ(file.reason, std::errc::operation_canceled) << file.name;
    }
    if (twice) {
        EXPECT_EQ(outcome.copied, 0);
        EXPECT_EQ(failed, inHand);
        EXPECT_TRUE(EntryNames(dst.path()).empty()) << "something was left in the target";
    } else {
        EXPECT_EQ(outcome.copied, Jobs);
        EXPECT_TRUE(failed.empty());
        std::map<std::string, std::string> expected;
        for (const std::string& name : inHand)
            expected[name] = "content " + name.substr(1);
        EXPECT_EQ(FileContents(dst.path()), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, FilesInFlightStop, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 1 ? "Once" : "Twice"; });

}  // namespace
