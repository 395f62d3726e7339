/*
 * Tests the start of a run, from the text of the maximum length through the checks of source and
 * target to the end of the pass or the program's exit. Starts go through StartBtnClick with a
 * RecordingHost, which keeps boxes, log lines and button switches in one sequence, so a test can
 * compare order as well as content. The `launch` option decides where the pass runs: held in a
 * list, on a thread of the test, or on the run's own pass thread. The claim on a pass,
 * MaxFNameLen, ProcessedCount, WorkRunning and the flag that abandons copies are shared by the
 * whole process, so a test must end its passes before it returns.
 */
#include <atomic>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "copyrun/ParseMaxLength.h"
#include "copyrun/PassControl.h"
#include "copyrun/PassThread.h"
#include "copyrun/RunPaths.h"
#include "copyrun/RunStart.h"
#include "copyrun/RunState.h"
#include "copyrun/RunTexts.h"
#include "support/FaultyFileSystem.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The system's own separator, which the run appends to a directory.
const std::string Separator(1, static_cast<char>(fs::path::preferred_separator));

// --- The maximum-length text ------------------------------------------------

struct LengthCase {
    std::string text;
    // No value means that the text is refused as a number. Zero and negative numbers are accepted
    // here; the start of a run turns them away later, with a box of its own.
    std::optional<std::int32_t> expected;
};

// The two bases treat the limit of 32 bits differently: 2147483648 is refused, while $80000000 is
// the same bits read as two's complement, INT32_MIN. Leading zeros do not count, so
// 0x0000000FFFFFFFF is still -1, but $100000000 has nine digits that count and is refused.
TEST(ParseMaxLength, AcceptsExactlyTheNumberForms)
{
    const std::vector<LengthCase> cases{
        // decimal
        {"5", 5},
        {"50", 50},
        {"4", 4},
        {"0", 0},
        {"-3", -3},
        {"+50", 50},
        {"0050", 50},
        {"000000000000000000000050", 50},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        // leading spaces only
        {" 50", 50},
        {"   -7", -7},
        {"\t50", std::nullopt},
        {"50 ", std::nullopt},
        {"5 0", std::nullopt},
        {"- 5", std::nullopt},
        // hexadecimal, two's complement, no sign before
        {"$32", 50},
        {"x32", 50},
        {"X32", 50},
        {"0x32", 50},
        {"0X32", 50},
        {" $32", 50},
        {"$fF", 255},
        {"$000000032", 50},
        {"$7FFFFFFF", INT32_MAX},
        {"$80000000", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"0x0000000FFFFFFFF", -1},
        {"$100000000", std::nullopt},
        {"-$10", std::nullopt},
        {"+0x10", std::nullopt},
        {"-x10", std::nullopt},
        {"$1g", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"x", std::nullopt},
        {"00x5", std::nullopt},
        {"$ 5", std::nullopt},
        // nothing that is a number
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"fifty", std::nullopt},
        {"5x", std::nullopt},
        {"5.0", std::nullopt},
        {"١٢", std::nullopt},
    };
    // The quotes in the message make the rows that are empty or hold only spaces recognizable when
    // they fail.
    for (const LengthCase& c : cases)
        EXPECT_EQ(ParseMaxLength(c.text), c.expected) << '"' << c.text << '"';
}

// An empty path stays empty, since a separator alone would name the root. Only the last character
// is compared, and only with the separator passed in: "dir//" stays as it is, while "dir\" gets a
// "/" where "/" is the separator.
TEST(WithTrailingBackslash, AddsOneSeparatorUnlessThereIsOne)
{
    const struct {
        std::string path;
        // Passed in rather than taken from the system, so that the Windows rows run on every
        // platform.
        char separator;
        std::string expected;
    } cases[] = {
        {"", '/', ""},
        {"/", '/', "/"},
        {"dir", '/', "dir/"},
        {"dir/", '/', "dir/"},
        {"dir//", '/', "dir//"},
        {"dir\\", '/', "dir\\/"},
        {" dir ", '/', " dir /"},
        {"../Dir", '/', "../Dir/"},
        // Windows paths, as the run's header shows them there.
        {"", '\\', ""},
        {"C:\\", '\\', "C:\\"},
        {"C:\\Папка", '\\', "C:\\Папка\\"},
        {"\\\\?\\C:\\long", '\\', "\\\\?\\C:\\long\\"},
    };
    for (const auto& [path, separator, expected] : cases)
        EXPECT_EQ(WithTrailingBackslash(path, separator), expected) << '"' << path << '"';
}

// --- Checks before a pass -----------------------------------------------------

// Lets the test run the launched pass when it chooses, on its own thread.
struct HeldLaunches {
    // The lambda keeps a pointer to this object, and the options refer to `files`; both must
    // outlive the start and the passes it launches. Returning true tells the start that its pass
    // is under way, although it is only stored.
    RunStartOptions Options(FileSystem& files = SystemFileSystem())
    {
        RunStartOptions options(files);
        options.launch = [this](std::function<void()> pass) {
            passes.push_back(std::move(pass));
            return true;
        };
        return options;
    }
    // Runs the stored passes one after another on the caller's thread, so their results can be
    // checked as soon as it returns. The list is emptied afterwards, or a second call would run
    // the same passes again. A pass must not launch another from inside the loop, because adding
    // to the vector could move the elements being walked.
    void RunAll()
    {
        for (std::function<void()>& pass : passes)
            pass();
        passes.clear();
    }
    std::vector<std::function<void()>> passes;
};

class RunStartTest : public ::testing::Test {
protected:
    // The pass turns "Фото.JPG" into "foto.jpg", so finding that name in the target shows that the
    // name was converted and not merely copied.
    void SetUp() override
    {
        WriteFile(src / "Фото.JPG", "photo");
        WriteFile(files / "file", "x");
    }
    // A claim left behind would make the next test's start return false without doing anything.
    // Every test whose start succeeds must therefore let its pass run to the end.
    void TearDown() override { EXPECT_FALSE(PassClaimed()) << "a test left a pass claimed"; }

    // Texts with {src}, {dst}, {file} and {missing} standing for the
    // source, an empty target, a plain file and a path that does not exist.
    std::string Resolve(std::string text) const
    {
        const std::pair<std::string, std::string> tokens[] = {
            {"{src}", src.path().string()},
            {"{dst}", dst.path().string()},
            {"{file}", (files / "file").string()},
            {"{missing}", (files / "missing").string()},
        };
        // Each search begins again at the front of the text, so a token that occurs twice is
        // replaced twice. This ends only because no value contains its own token.
        // "{missing}/deeper" becomes a path whose parent does not exist either.
        for (const auto& [token, value] : tokens)
            for (std::size_t at; (at = text.find(token)) != std::string::npos;)
                text.replace(at, token.size(), value);
        return text;
    }

    TempDir src;
    TempDir dst;
    TempDir files;
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
};

const std::string NotGivenBox = BoxEvent(LengthNotGivenBox, ErrorCaption, Mb::IconError);
const std::string TooSmallBox = BoxEvent(LengthTooSmallBox, ErrorCaption, Mb::IconError);
const std::string BeginLine = LogEvent(PreparingLine);
const std::string SourceBox = BoxEvent(NoSourceBox, ErrorCaption, Mb::IconError);
const std::string SourceLine = LogEvent(NoSourceLine);
const std::string TargetLine = LogEvent(NoTargetLine);
const std::string CreateBox = BoxEvent(TargetNotCreatedBox, ErrorCaption, Mb::IconError);
const std::string CreateLine1 = LogEvent(TargetNotCreatedBlock[0]);
const std::string CreateLine2 = LogEvent(TargetNotCreatedBlock[1]);

// The caption is the target as it was typed, before a separator is appended. In the table of
// refusals it is still a token, which the test resolves together with the other events.
std::string QuestionBox(const std::string& caption)
{
    return BoxEvent(CreateTargetQuestion, caption, Mb::IconInformation | Mb::YesNo);
}

struct RefusalCase {
    const char* label;
    // The directories may hold tokens, since the temporary paths are not known when the table is
    // built.
    RunInputs inputs;
    std::vector<int> answers;
    std::vector<std::string> events;
    // 77 where the length could not be read and the old value stays, otherwise the number read,
    // even if it was then refused as too small.
    std::int32_t maxFNameLenAfter;
};

// The rows fix the order of the checks: length, then source, then target. With length "4" and a
// missing source only the length's box appears, and the preparing line is logged only once the
// length has passed. Any answer but Yes counts as No. Creation makes one level only, so a missing
// parent makes it fail.
TEST_F(RunStartTest, RefusalsShowTheirBoxAndLinesInOrder)
{
    // clang-format off
    const std::vector<RefusalCase> cases{
        {"length no number", {"abc", "{src}", "{dst}"}, {}, {NotGivenBox}, 77},
        {"length with a trailing space", {"50 ", "{src}", "{dst}"}, {}, {NotGivenBox}, 77},
        {"empty length", {"", "{src}", "{dst}"}, {}, {NotGivenBox}, 77},
        {"length beyond 32 bits", {"4294967346", "{src}", "{dst}"}, {}, {NotGivenBox}, 77},
        {"length too small, source missing too", {"4", "{missing}", "{dst}"}, {}, {TooSmallBox}, 4},
        {"length zero", {"0", "{src}", "{dst}"}, {}, {TooSmallBox}, 0},
        {"length negative", {"-3", "{src}", "{dst}"}, {}, {TooSmallBox}, -3},
        {"length negative in hexadecimal", {"$FFFFFFFF", "{src}", "{dst}"}, {}, {TooSmallBox}, -1},
        {"source missing", {"50", "{missing}", "{dst}"}, {}, {BeginLine, SourceBox, SourceLine}, 50},
        {"source empty", {"50", "", "{dst}"}, {}, {BeginLine, SourceBox, SourceLine}, 50},
        {"source is a file", {"50", "{file}", "{dst}"}, {}, {BeginLine, SourceBox, SourceLine}, 50},
        {"target missing, answered No",
         {"50", "{src}", "{missing}"}, {Id::No}, {BeginLine, QuestionBox("{missing}"), TargetLine}, 50},
        {"target missing, box closed without Yes",
         {"50", "{src}", "{missing}"}, {Id::Ok}, {BeginLine, QuestionBox("{missing}"), TargetLine}, 50},
        {"target's parent missing, answered Yes",
         {"50", "{src}", "{missing}/deeper"},
         {Id::Yes},
         {BeginLine, QuestionBox("{missing}/deeper"), CreateBox, CreateLine1, CreateLine2},
         50},
        {"target empty, answered Yes",
         {"50", "{src}", ""}, {Id::Yes}, {BeginLine, QuestionBox(""), CreateBox, CreateLine1, CreateLine2}, 50},
        {"target is a file, answered Yes",
         {"50", "{src}", "{file}"}, {Id::Yes}, {BeginLine, QuestionBox("{file}"), CreateBox, CreateLine1, CreateLine2}, 50},
    };
    // clang-format on
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A host for each case, so that events and unused answers do not carry over into the next
        // one.
        auto caseHost = std::make_shared<RecordingHost>();
        // The answers must be queued first, because the start asks its question before it returns.
        for (const int answer : c.answers)
            caseHost->QueueAnswer(answer);
        const RunInputs inputs{c.inputs.maxLengthText, Resolve(c.inputs.srcDir), Resolve(c.inputs.dstDir)};
        std::vector<std::string> expected;
        for (const std::string& e : c.events)
            expected.push_back(Resolve(e));
        // The length and the two paths get values that no case would produce, so that a refusal
        // which overwrites them shows.
        MaxFNameLen = 77;
        RunPaths paths{"earlier/", "earlier/"};
        int launches = 0;
        RunStartOptions options(SystemFileSystem());
        options.launch = [&launches](std::function<void()>) {
            ++launches;
            return true;
        };

        EXPECT_FALSE(StartBtnClick(inputs, paths, caseHost, options));

        EXPECT_EQ(caseHost->events(), expected);
        EXPECT_EQ(MaxFNameLen, c.maxFNameLenAfter);
        EXPECT_EQ(launches, 0);
        EXPECT_EQ(paths.SrcPath, "earlier/");
        EXPECT_EQ(paths.DstPath, "earlier/");
        EXPECT_FALSE(fs::exists(files / "missing")) << "nothing created";
    }
}

// Takes the paths as the run keeps them, with their separator, not as they were typed.
std::vector<std::string> HeaderEvents(const std::string& srcPath, const std::string& dstPath)
{
    std::vector<std::string> events;
    for (const std::string& line : RunHeaderBlock(srcPath, dstPath))
        events.push_back(LogEvent(line));
    return events;
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// " $a" is hexadecimal with a leading space and gives 10. The source is typed without its
// separator and the target with one, and both must end in exactly one.
TEST_F(RunStartTest, StartWritesTheHeaderAndLaunchesThePass)
{
    HeldLaunches launches;
    RunPaths paths;
    MaxFNameLen = 77;
    EXPECT_TRUE(StartBtnClick({" $a", src.path().string(), dst.slashed()}, paths, host, launches.Options()));

    EXPECT_EQ(MaxFNameLen, 10);
    EXPECT_EQ(paths.SrcPath, src.slashed());
    EXPECT_EQ(paths.DstPath, dst.slashed());
    // The pass is still held here, so these events come from the start alone: the header is
    // written before the pass does anything.
    EXPECT_EQ(host->events(), Concat({BeginLine}, HeaderEvents(src.slashed(), dst.slashed())));
    ASSERT_EQ(launches.passes.size(), 1u);

    launches.RunAll();
    const std::vector<std::string> events = host->events();
    EXPECT_EQ(events.back(), LogEvent(ClosingLine));
    EXPECT_EQ(ReadFile(dst / "foto.jpg"), "photo");
    EXPECT_EQ(ProcessedCount, 1);
}

TEST_F(RunStartTest, HeaderKeepsTwoTrailingSeparators)
{
    HeldLaunches launches;
    RunPaths paths;
    // The source ends in two separators. None is added and none removed, so the header shows both.
    EXPECT_TRUE(StartBtnClick({"50", src.slashed() + Separator, dst.slashed()}, paths, host, launches.Options()));
    EXPECT_EQ(host->events(), Concat({BeginLine}, HeaderEvents(src.slashed() + Separator, dst.slashed())));
    launches.RunAll();
}

TEST_F(RunStartTest, MissingTargetAnsweredYesIsCreatedSilently)
{
    const std::string target = (dst / "new").string();
    host->QueueAnswer(Id::Yes);
    HeldLaunches launches;
    RunPaths paths;
    EXPECT_TRUE(StartBtnClick({"50", src.path().string(), target}, paths, host, launches.Options()));

    EXPECT_TRUE(fs::is_directory(target));
    // Between the question and the header nothing is logged about the creation. The caption lacks
    // the separator that the header shows.
    EXPECT_EQ(host->events(),
              Concat({BeginLine, QuestionBox(target)}, HeaderEvents(src.slashed(), target + Separator)));
    launches.RunAll();
    EXPECT_EQ(ReadFile(dst / "new" / "foto.jpg"), "photo");
}

// Between the launch and the pass's end the start button is switched off
// only through the window's queue, so a click can still arrive; it must
// launch nothing and touch nothing.
TEST_F(RunStartTest, SecondClickBeforeThePassEndsLaunchesNothing)
{
    HeldLaunches launches;
    RunPaths paths;
    ASSERT_TRUE(StartBtnClick({"50", src.path().string(), dst.path().string()}, paths, host, launches.Options()));
    const std::size_t eventsAfterFirst = host->events().size();

    MaxFNameLen = 50;
    RunPaths secondPaths{"earlier/", "earlier/"};
    // "7" and both directories would be accepted in an ordinary start, so only the claim of the
    // first pass can refuse this click. It must do so before the length is stored, or the waiting
    // pass would cut its names at 7.
    EXPECT_FALSE(
        StartBtnClick({"7", files.path().string(), files.path().string()}, secondPaths, host, launches.Options()));
    EXPECT_EQ(host->events().size(), eventsAfterFirst);
    EXPECT_EQ(MaxFNameLen, 50) << "the running pass's length stays";
    EXPECT_EQ(secondPaths.SrcPath, "earlier/");
    EXPECT_EQ(launches.passes.size(), 1u);

    launches.RunAll();
    EXPECT_TRUE(StartBtnClick({"50", src.path().string(), dst.path().string()}, paths, host, launches.Options()))
        << "usable again once the pass has ended";
    launches.RunAll();
    // The first pass already made foto.jpg, so the second one takes the next candidate.
    EXPECT_EQ(ReadFile(dst / "1foto.jpg"), "photo");
}

// A creation refused for a reason that root never meets for real ends as
// every failed creation does: its box, two lines, and no pass.
TEST_F(RunStartTest, RefusedCreationOfTheTargetLaunchesNothing)
{
    const std::string target = (dst / "new").string();
    host->QueueAnswer(Id::Yes);
    FaultyFileSystem files;
    files.makeDirectoryFails = std::make_error_code(std::errc::permission_denied);
    HeldLaunches launches;
    const RunStartOptions options = launches.Options(files);
    RunPaths paths;

    EXPECT_FALSE(StartBtnClick({"50", src.path().string(), target}, paths, host, options));
    EXPECT_EQ(host->events(),
              (std::vector<std::string>{BeginLine, QuestionBox(target), CreateBox, CreateLine1, CreateLine2}));
    // Creation is tried once, with the path as typed.
    EXPECT_EQ(files.madeDirectories, std::vector<std::string>{target});
    EXPECT_TRUE(launches.passes.empty());
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(RunStartTest, FailedLaunchIsLoggedAndStartStaysUsable)
{
    RunStartOptions failing(SystemFileSystem());
    failing.launch = [](std::function<void()>) { return false; };
    RunPaths paths;
    EXPECT_FALSE(StartBtnClick({"50", src.path().string(), dst.path().string()}, paths, host, failing));
    // The header is already written when the launch fails, so the failure line follows it. The
    // claim must be given back as well, or the second start below would be refused.
    EXPECT_EQ(host->events(),
              Concat(Concat({BeginLine}, HeaderEvents(src.slashed(), dst.slashed())), {LogEvent(LaunchFailedLine)}));
    EXPECT_FALSE(PassClaimed());

    HeldLaunches launches;
    EXPECT_TRUE(StartBtnClick({"50", src.path().string(), dst.path().string()}, paths, host, launches.Options()));
    launches.RunAll();
}

// --- A whole run on its own thread, and the exit -----------------------------

TEST_F(RunStartTest, WholeRunOnThePassThread)
{
    for (int i = 0; i < 50; ++i)
        WriteFile(src / ("Файл " + std::to_string(i) + ".txt"), std::to_string(i));
    RunPaths paths;
    ASSERT_TRUE(StartBtnClick({"50", src.path().string(), dst.path().string()}, paths, host,
                              RunStartOptions(SystemFileSystem())));
    // Events, count and files are read only after this wait, since the pass changes them on
    // another thread.
    ASSERT_TRUE(WaitForPassThread(120s));

    const std::vector<std::string> events = host->events();
    // These positions depend on the preparing line and the header coming first; a header with more
    // or fewer lines moves them.
    EXPECT_EQ(events[6], "start off");
    EXPECT_EQ(events[7], "stop on");
    EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
              (std::vector<std::string>{"start on", "stop off", LogEvent(ClosingLine)}));
    // The 50 files written here and the photo from SetUp.
    EXPECT_EQ(ProcessedCount, 51);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ReadFile(dst / ("fajl_" + std::to_string(i) + ".txt")), std::to_string(i));
    EXPECT_FALSE(WorkRunning);
}

// Holds the first copy until the test lets it go on.
class HeldCopy : public FaultyFileSystem {
public:
    explicit HeldCopy(std::function<bool()> goOn)
        : goOn_(std::move(goOn))
    {
    }
    // `entered` is set before the wait, so a test that sees it knows that the pass is inside a
    // copy. `goOn_` is called on the pass's thread and may touch only what is fit to be shared
    // between threads. Once it returns true, later copies pass straight through. `abandon` is
    // handed on, so a flag raised during the wait still reaches the real copy.
    std::error_code CopyToNewName(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                                  const std::atomic<bool>& abandon, std::optional<FileId>* created) override
    {
        entered = true;
        while (!goOn_())
            std::this_thread::sleep_for(1ms);
        return FaultyFileSystem::CopyToNewName(sourcePath, sourceKind, targetPath, abandon, created);
    }
    std::atomic<bool> entered{false};

private:
    std::function<bool()> goOn_;
};

struct ThreadLaunches {
    RunStartOptions Options(FileSystem& files)
    {
        RunStartOptions options(files);
        options.launch = [this](std::function<void()> pass) {
            threads.emplace_back(std::move(pass));
            return true;
        };
        return options;
    }
    // A thread destroyed without a join would end the program. Declare this object after the file
    // system and the paths that its passes use, so that it is destroyed, and waits, before they
    // go. A held copy must be released by then, or the join waits forever.
    ~ThreadLaunches()
    {
        for (std::thread& t : threads)
            t.join();
    }
    std::vector<std::thread> threads;
};

TEST_F(RunStartTest, ExitWithoutAPassReturnsAtOnce)
{
    // Set by hand, to show that the exit clears it even when no pass is there to do so.
    WorkRunning = true;
    EXPECT_TRUE(EndPassForExit(0ms));
    EXPECT_FALSE(WorkRunning);
}

// The exit drops the copy in hand: nothing appears under its name, and the
// pass ends without reading further entries.
TEST_F(RunStartTest, ExitDuringACopyLeavesNoFile)
{
    WriteFile(src / "Большой.bin", std::string(4 << 20, 'b'));
    WriteFile(src / "other.txt", "other");
    // The copy is held until the exit itself raises the flag, so it goes on only when it is
    // already abandoned, whatever the timing.
    HeldCopy target([] { return CopiesAbandoned().load(); });
    RunPaths paths;
    {
        ThreadLaunches launches;
        ASSERT_TRUE(
            StartBtnClick({"50", src.path().string(), dst.path().string()}, paths, host, launches.Options(target)));
        while (!target.entered)
            std::this_thread::sleep_for(1ms);
        // True means that the pass ended within the limit. The end of the block then joins its
        // thread before the target is inspected.
        EXPECT_TRUE(EndPassForExit(120s));
    }
    EXPECT_TRUE(fs::is_empty(dst.path()));
    EXPECT_EQ(host->events().back(), LogEvent(ClosingLine));

    // The next launched pass copies again.
    HeldLaunches launches;
    // The flag raised by the exit must be down again by the time this pass copies, or these files
    // would be dropped too.
    ASSERT_TRUE(StartBtnClick({"50", src.path().string(), dst.path().string()}, paths, host, launches.Options()));
    launches.RunAll();
    EXPECT_EQ(ReadFile(dst / "other.txt"), "other");
    EXPECT_EQ(fs::file_size(dst / "bolqshoj.bin"), std::uintmax_t{4} << 20);
}

TEST_F(RunStartTest, ExitWaitsNoLongerThanItsLimit)
{
    std::atomic<bool> release{false};
    HeldCopy target([&release] { return release.load(); });
    RunPaths paths;
    ThreadLaunches launches;
    ASSERT_TRUE(StartBtnClick({"50", src.path().string(), dst.path().string()}, paths, host, launches.Options(target)));
    while (!target.entered)
        std::this_thread::sleep_for(1ms);

    // The copy cannot go on before `release` is set, so the limit must run out and the result is
    // false.
    EXPECT_FALSE(EndPassForExit(20ms));
    release = true;
    EXPECT_TRUE(WaitForPassesToEnd(120s));
}

}  // namespace
