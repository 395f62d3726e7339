// Whole runs on Windows' own file services, as the start button starts
// them: the run's paths, its log and the files it leaves.

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <windows.h>

#include <gtest/gtest.h>

#include "copyrun/RunHost.h"
#include "copyrun/RunStart.h"
#include "copyrun/RunState.h"
#include "platform/Utf8Path.h"
#include "support/PassLines.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "support/win32/ExactNames.h"

namespace fs = std::filesystem;

namespace {

// Each file of `dir` by its UTF-8 name, with its bytes.
std::map<std::string, std::string> Files(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        files[Utf8(e.path().filename())] = e.is_regular_file() ? ReadFile(e.path()) : "<not a file>";
    return files;
}

class RunOnWindowsTest : public testing::Test {
protected:
    void Put(const std::string& name, const std::string& bytes) { WriteFile(src.path() / PathOf(name), bytes); }

    // Starts a run as the start button does and runs its pass at once.
    void Run(const std::string& source, const std::string& target)
    {
        RunStartOptions options(SystemFileSystem());
        options.launch = [](std::function<void()> pass) {
            pass();
            return true;
        };
        ASSERT_TRUE(StartBtnClick({"50", source, target}, paths, host, options));
    }

    std::vector<std::string> Lines() const { return host->lines(); }

    void TearDown() override
    {
        RemoveFilesExactly(src.path());
        RemoveFilesExactly(dst.path());
    }

    TempDir src;
    TempDir dst;
    RunPaths paths;
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
};

TEST_F(RunOnWindowsTest, CopiesUnderWebSafeNamesWithWindowsOwnMarks)
{
    Put("Фото 1.JPG", "one");
    Put("Фото_1.jpg", "two");    // converts to the same name
    Put(".profile.txt", "dot");  // a leading dot hides nothing on Windows
    Put(".htaccess", "site");    // a dot-file is named by its extension
    Put("Скрытый.txt", "hidden");
    ASSERT_TRUE(SetFileAttributesW((src.path() / PathOf("Скрытый.txt")).c_str(), FILE_ATTRIBUTE_HIDDEN));
    fs::create_directory(src.path() / PathOf("Папка"));
    const std::map<std::string, std::string> sourceBefore = Files(src.path());

    Run(Utf8(src.path()), Utf8(dst.path()));

    // The run's directories end in a backslash, as Windows shows them.
    EXPECT_EQ(paths.SrcPath, Utf8(src.path()) + "\\");
    EXPECT_EQ(paths.DstPath, Utf8(dst.path()) + "\\");
    const std::vector<std::string> lines = Lines();
    const std::vector<std::string> header = RunHeader(paths.SrcPath, paths.DstPath);
    ASSERT_GE(lines.size(), header.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + header.size()), header);
    EXPECT_EQ(lines.back(), ClosingLine);
    for (const std::string& expected : {HiddenLine("Скрытый.txt"), DirectoryLine("Папка"), DirectoryLine(".")})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1) << expected;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), HiddenLine(".profile.txt")), 0);

    // Which of the two clashing files came first is the listing's order.
    const std::map<std::string, std::string> copied = Files(dst.path());
    ASSERT_EQ(copied.size(), 4u) << "no hidden work file is left behind";
    EXPECT_EQ(copied.at("_profile.txt"), "dot");
    EXPECT_EQ(copied.at(".htaccess"), "site");
    std::vector<std::string> clashing{copied.at("foto_1.jpg"), copied.at("1foto_1.jpg")};
    std::sort(clashing.begin(), clashing.end());
    EXPECT_EQ(clashing, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(ProcessedCount, 4);
    EXPECT_EQ(Files(src.path()), sourceBefore);
}

TEST_F(RunOnWindowsTest, RunIntoItsOwnSourceCopiesEachOriginalOnce)
{
    // The same directory, named once without and once with its backslash.
    // (Wine lists a directory as it was when the listing began, so the
    // guard against meeting the run's own copies is shown by the listing's
    // identities in the file system tests, not here.)
    for (int i = 0; i < 40; ++i)
        Put("Файл " + std::to_string(i) + ".txt", std::to_string(i));

    Run(Utf8(src.path()), Utf8(src.path()) + "\\");

    const std::map<std::string, std::string> after = Files(src.path());
    EXPECT_EQ(after.size(), 80u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(after.at("fajl_" + std::to_string(i) + ".txt"), std::to_string(i)) << i;
    EXPECT_EQ(ProcessedCount, 40);
}

// A typed directory means what Windows' own path rules make of it, from its
// check to the pass: trailing spaces and dots of its last level dropped,
// whether or not a directory of the typed name itself exists. The run checks,
// creates, shows and fills that one directory.
TEST_F(RunOnWindowsTest, TypedDirectoryIsTheOneWindowsReadsItAs)
{
    struct {
        const char* label;
        std::string sourceEnd, targetEnd;
        bool typedTargetExists;  // a directory of the typed name itself, made through "\\?\"
        bool readTargetExists;   // the directory Windows reads the typed name as
    } cases[] = {
        {"target with a trailing space", "", " ", false, false},
        {"target ending in two dots", "", "..", false, false},
        {"target ending in a dot, a space and a dot", "", ". .", false, false},
        {"target read so exists", "", " ", false, true},
        {"a target of the typed name exists too", "", " ", true, false},
        {"source with a trailing space", " ", "", false, true},
        {"source ending in two dots", "..", " ", false, false},
        {"source ending in a dot, a space and a dot", ". .", ". .", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir root;
        const fs::path source = root.path() / "in";
        const fs::path target = root.path() / "out";
        fs::create_directory(source);
        WriteFile(source / "a.txt", "a");
        const std::string typedTarget = Utf8(target) + c.targetEnd;
        if (c.typedTargetExists) {
            ASSERT_TRUE(CreateDirectoryW(ExactPath(root.path(), "out" + c.targetEnd).c_str(), nullptr));
        }
        if (c.readTargetExists)
            fs::create_directory(target);
        auto caseHost = std::make_shared<RecordingHost>();
        if (!c.readTargetExists)
            caseHost->QueueAnswer(Id::Yes);
        RunStartOptions options(SystemFileSystem());
        options.launch = [](std::function<void()> pass) {
            pass();
            return true;
        };

        ASSERT_TRUE(StartBtnClick({"50", Utf8(source) + c.sourceEnd, typedTarget}, paths, caseHost, options));

        EXPECT_EQ(paths.SrcPath, Utf8(source) + "\\");
        EXPECT_EQ(paths.DstPath, Utf8(target) + "\\");
        const std::vector<std::string> lines = caseHost->lines();
        const std::vector<std::string> header = RunHeader(paths.SrcPath, paths.DstPath);
        ASSERT_GE(lines.size(), header.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + header.size()), header);
        EXPECT_TRUE(caseHost->notCopied().empty());
        EXPECT_EQ(ExactContents(target), (std::map<std::string, std::string>{{"a.txt", "a"}}));
        if (c.typedTargetExists) {
            EXPECT_EQ(ExactContents(root.path() / PathOf("out" + c.targetEnd)).size(), 0u);
            RemoveDirectoryW(ExactPath(root.path(), "out" + c.targetEnd).c_str());
        }
    }
}

TEST_F(RunOnWindowsTest, EveryNameIsCopiedAsItselfWithItsOwnContent)
{
    // Names that Windows' own reading of a path changes: each must reach
    // the system as listed, or a neighbour's content is copied under it.
    // In the target, a converted name Windows keeps for a device counts as
    // taken, and one ending in a dot is made as Windows makes it, without.
    const std::string longest = std::string(251, 'a') + ".txt";  // 255 UTF-16 units, the most NTFS holds
    const std::string sources[] = {
        "report",   "report.", "notes", "notes ",   "both. ",  "dots..", "точка.",   "CON.txt", "con",   "nul.jpg",
        "com1.png", "lpt9",    "PRN",   "aux .txt", "Аux.txt", "conin$", "Lpt1.Txt", "CoNoUt$", longest,
    };
    std::multiset<std::string> contents;
    for (const std::string& name : sources) {
        WriteExactly(src.path(), name, "content of <" + name + ">");
        contents.insert("content of <" + name + ">");
    }
    const std::map<std::string, std::string> sourceBefore = ExactContents(src.path());
    ASSERT_EQ(sourceBefore.size(), std::size(sources)) << "each source name is kept as made";

    Run(Utf8(src.path()), Utf8(dst.path()));

    EXPECT_TRUE(host->notCopied().empty()) << host->notCopied().front().name;
    EXPECT_EQ(ProcessedCount, static_cast<int>(std::size(sources)));
    std::multiset<std::string> copied;
    std::set<std::string> names;
    for (const auto& [name, bytes] : ExactContents(dst.path())) {
        copied.insert(bytes);
        names.insert(name);
    }
    EXPECT_EQ(copied, contents) << "every file copied once, with its own content";
    // Which of two clashing names gets the number is the listing's order.
    const std::set<std::string> expected{
        "report",
        "1report",
        "notes",
        "notes_",
        "both._",
        "dots_",
        "tochka",
        "1con.txt",
        "1con",
        "1nul.jpg",
        "1com1.png",
        "1lpt9",
        "1prn",
        "aux_.txt",
        "1aux.txt",
        "conin_",
        "1lpt1.txt",
        "conout_",
        std::string(50, 'a') + ".txt",
    };
    EXPECT_EQ(names, expected);
    EXPECT_EQ(ExactContents(src.path()), sourceBefore);
}

}  // namespace
