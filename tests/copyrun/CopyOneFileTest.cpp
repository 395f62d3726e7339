#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/Transliteration.h"
#include "copyrun/CopyOneFile.h"
#include "copyrun/ForwardingFileSystem.h"
#include "copyrun/NameSearch.h"
#include "copyrun/NamingCases.h"
#include "copyrun/RunTexts.h"
#include "support/DirectoryContents.h"
#include "support/FaultyFileSystem.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class CopyOneFileTest : public ::testing::Test {
protected:
    TempDir src;
    TempDir dst;
    RunPaths paths{src.slashed(), dst.slashed()};
    RecordingHost log;
    FileSystem& files = SystemFileSystem();
};

// --- The name a file gets -----------------------------------------------------

std::vector<NamingCase> NamingCases()
{
    std::vector<Taken> summerTaken{{"summer_hol.jpg"}};
    for (int i = 1; i <= 9; ++i)
        summerTaken.push_back({std::to_string(i) + "summer_ho.jpg"});
    std::vector<NamingCase> cases{
        {"plain", "Фото.JPG", 50, {}, "foto.jpg"},
        {"plain taken: 1 in front", "Фото.JPG", 50, {{"foto.jpg"}}, "1foto.jpg"},
        {"1 taken too: 2 in front", "Фото.JPG", 50, {{"foto.jpg"}, {"1foto.jpg"}}, "2foto.jpg"},
        {"a gap: the first free number", "Фото.JPG", 50, {{"foto.jpg"}, {"2foto.jpg"}}, "1foto.jpg"},
        {"spaces and jo", "Отчёт за май.DOC", 50, {}, "otchjot_za_maj.doc"},
        {"no dot: no extension", "README", 50, {}, "readme"},
        {"last dot wins", "a.b.c", 50, {}, "a_b.c"},
        {"two extensions", "My Photo.tar.gz", 50, {}, "my_photo_tar.gz"},
        {"leading dot in the base", ".config.json", 50, {}, "_config.json"},
        {"converted base cut", "Щука.txt", 5, {}, "shchu.txt"},
        {"exactly the maximum: not cut", "abcde.txt", 5, {}, "abcde.txt"},
        {"one over the maximum: cut", "abcdef.txt", 5, {}, "abcde.txt"},
        {"extension never cut", "photo.verylongextension", 5, {}, "photo.verylongextension"},
        {"extension converted", "doc.ТХТ", 50, {}, "doc.tht"},
        {"cut at 10", "Summer holiday.JPG", 10, {}, "summer_hol.jpg"},
        {"number kept, base cut", "Summer holiday.JPG", 10, {{"summer_hol.jpg"}}, "1summer_ho.jpg"},
        {"two digits cut more", "Summer holiday.JPG", 10, summerTaken, "10summer_h.jpg"},
        {"directory takes the name", "Фото.JPG", 50, {{"foto.jpg", Kind::Directory}}, "1foto.jpg"},
        // A dot-file's base is empty: its copy is named by its extension.
        {"dot-file: its extension", ".htaccess", 50, {}, ".htaccess"},
        {"dot-file converted", ".Профиль", 50, {}, ".profilq"},
        {"dot-file taken: 1 in front", ".htaccess", 50, {{".htaccess"}}, "1.htaccess"},
        {"dot-file, 1 taken too", ".env", 5, {{".env"}, {"1.env"}}, "2.env"},
    };
    return cases;
}

TEST_F(CopyOneFileTest, NamesEachFileByTheNamingRules)
{
    ExpectNamedByTheRules(NamingCases());
}

// Each candidate as the search probes it, so that the order and the cut can
// be seen; names listed in `taken` are reported as taken.
class ProbeRecorder : public ForwardingFileSystem {
public:
    ProbeRecorder(std::string dstPath, std::set<std::string> taken, bool allTaken = false)
        : ForwardingFileSystem(SystemFileSystem())
        , dstPath_(std::move(dstPath))
        , taken_(std::move(taken))
        , allTaken_(allTaken)
    {
    }
    bool NameTaken(const std::string& targetPath) override
    {
        std::string name = targetPath.substr(dstPath_.size());
        const bool taken = allTaken_ || taken_.contains(name);
        probes.push_back(std::move(name));
        return taken;
    }
    std::error_code CopyToNewName(const std::string&, ListedKind, const std::string& targetPath,
                                  const std::atomic<bool>&, std::optional<FileId>*) override
    {
        copiedTo.push_back(targetPath.substr(dstPath_.size()));
        return {};
    }
    std::vector<std::string> probes;
    std::vector<std::string> copiedTo;

private:
    std::string dstPath_;
    std::set<std::string> taken_;
    bool allTaken_;
};

TEST_F(CopyOneFileTest, ProbesThePlainNameThenNumbersFromOne)
{
    ProbeRecorder target(paths.DstPath, {"summer_hol.jpg", "1summer_ho.jpg", "2summer_ho.jpg"});
    EXPECT_EQ(CopyAlone("Summer holiday.JPG", paths, 10, log, target).outcome, FileOutcome::Copied);
    EXPECT_EQ(target.probes,
              (std::vector<std::string>{"summer_hol.jpg", "1summer_ho.jpg", "2summer_ho.jpg", "3summer_ho.jpg"}));
    EXPECT_EQ(target.copiedTo, std::vector<std::string>{"3summer_ho.jpg"});
}

// --- What goes wrong ----------------------------------------------------------

// A lone dot has neither base nor extension; no other name has an empty base.
TEST_F(CopyOneFileTest, EmptyBaseIsNotCopiedNorCounted)
{
    const FileResult result = CopyAlone(".", paths, 50, log, files);
    EXPECT_EQ(result.outcome, FileOutcome::NotNamed);
    EXPECT_EQ(result.reason, std::errc::invalid_argument);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{std::string(EmptyNameLine), ConversionFailedLine}));
    EXPECT_TRUE(EntryNames(dst.path()).empty());
}

// A million candidates: the plain name and 1 to 999999, the last included.
// With a maximum of 5, six-digit numbers are cut to five digits, so the
// later candidates repeat earlier ones; they are tested all the same.
TEST_F(CopyOneFileTest, NoFreeNameAfterAMillionCandidates)
{
    ProbeRecorder target(paths.DstPath, {}, true);
    const FileResult result = CopyAlone("Summer holiday.JPG", paths, 5, log, target);
    EXPECT_EQ(result.outcome, FileOutcome::NotNamed);
    EXPECT_EQ(result.reason, std::errc::file_exists);

    EXPECT_EQ(log.lines(), NoFreeNameBlock("Summer holiday.JPG"));
    ASSERT_EQ(target.probes.size(), 1'000'000u);
    EXPECT_EQ(target.probes[0], "summe.jpg");
    EXPECT_EQ(target.probes[1], "1summ.jpg");
    EXPECT_EQ(target.probes[10000], "10000.jpg");
    EXPECT_EQ(target.probes[100000], "10000.jpg");
    EXPECT_EQ(target.probes[999999], "99999.jpg");
    EXPECT_TRUE(target.copiedTo.empty());
}

// A failed copy names both full paths and still counts.
TEST_F(CopyOneFileTest, FailedCopyIsLoggedAndCounted)
{
    const FileResult result = CopyAlone("Пропал.txt", paths, 50, log, files);
    EXPECT_EQ(result.outcome, FileOutcome::CopyFailed);
    EXPECT_EQ(result.reason, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(result.created);
    EXPECT_EQ(log.lines(), FailedCopyBlock(src.slashed() + "Пропал.txt", dst.slashed() + "propal.txt"));
    EXPECT_TRUE(EntryNames(dst.path()).empty());
}

// Whatever the file system says reaches the caller unchanged, reasons that a
// local disk under root never gives included.
TEST_F(CopyOneFileTest, FileSystemsReasonReachesTheResult)
{
    WriteFile(src / "a.txt", "a");
    for (const std::errc reason : {std::errc::io_error, std::errc::no_space_on_device, std::errc::permission_denied}) {
        FaultyFileSystem faulty;
        faulty.copyFails[src.slashed() + "a.txt"] = std::make_error_code(reason);
        const FileResult result = CopyAlone("a.txt", paths, 50, log, faulty);
        EXPECT_EQ(result.outcome, FileOutcome::CopyFailed);
        EXPECT_EQ(result.reason, reason) << result.reason.message();
        EXPECT_FALSE(result.created);
    }
    EXPECT_TRUE(EntryNames(dst.path()).empty());
}

// When the chosen name appears between the test and the copy, the copy
// fails instead of replacing it, and no other name is tried.
// Another program takes each of the first `count` names looked up, just
// after the lookup has found it free.
class NamesTakenAfterTheTest : public ForwardingFileSystem {
public:
    explicit NamesTakenAfterTheTest(int count)
        : ForwardingFileSystem(SystemFileSystem())
        , left_(count)
    {
    }
    bool NameTaken(const std::string& targetPath) override
    {
        if (Inner().NameTaken(targetPath) || left_ == 0)
            return Inner().NameTaken(targetPath);
        --left_;
        WriteFile(targetPath, "someone else's");
        return false;
    }

private:
    int left_;
};

// A name taken meanwhile is never replaced, and the file goes on to the
// next free number, however often that happens to it.
TEST_F(CopyOneFileTest, NameTakenMeanwhileGivesTheNextFreeNumber)
{
    WriteFile(src / "Фото.JPG", "mine");
    NamesTakenAfterTheTest target(3);
    const FileResult result = CopyAlone("Фото.JPG", paths, 50, log, target);
    EXPECT_EQ(result.outcome, FileOutcome::Copied);
    EXPECT_FALSE(result.reason) << result.reason.message();
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(FileContents(dst.path()), (std::map<std::string, std::string>{{"foto.jpg", "someone else's"},
                                                                            {"1foto.jpg", "someone else's"},
                                                                            {"2foto.jpg", "someone else's"},
                                                                            {"3foto.jpg", "mine"}}));
}

// A run that knows its target from the listing takes a name it knows free
// without looking it up; when another program took the name since, the copy
// finds it taken, replaces nothing and takes the next free number.
TEST_F(CopyOneFileTest, NameTakenSinceTheTargetWasListedGivesTheNextFreeNumber)
{
    WriteFile(src / "Фото.JPG", "mine");
    WriteFile(src / "Отчёт.txt", "report");
    NameSearch names;
    names.LearnTarget(files, paths.DstPath);
    const NamingOptions naming;
    WriteFile(dst / "foto.jpg", "someone else's");
    WriteFile(dst / "1foto.jpg", "someone else's");
    WriteFile(dst / "otchjot.txt", "someone else's too");
    for (const char* name : {"Фото.JPG", "Отчёт.txt"}) {
        SCOPED_TRACE(name);
        const FileResult result = DoOneFile(name, ListedKind::Unknown, {paths, 50, log, files, names, false, naming});
        EXPECT_EQ(result.outcome, FileOutcome::Copied);
        EXPECT_FALSE(result.reason) << result.reason.message();
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(FileContents(dst.path()), (std::map<std::string, std::string>{{"foto.jpg", "someone else's"},
                                                                            {"1foto.jpg", "someone else's"},
                                                                            {"2foto.jpg", "mine"},
                                                                            {"otchjot.txt", "someone else's too"},
                                                                            {"1otchjot.txt", "report"}}));
}

// The source is read through its own name, bytes unchanged, whatever the
// name converts to.
TEST_F(CopyOneFileTest, ReadsTheSourceByItsUnconvertedName)
{
    // Characters the table lacks; on POSIX, stray bytes too
    // (CopyOneFileOnPosixTest).
    const std::string name = "Ёлка ✓✓.TXT";
    WriteFile(src / name, "tree");
    NameSearch names;
    const NamingOptions naming;
    const FileResult result = DoOneFile(name, ListedKind::Unknown, {paths, 50, log, files, names, true, naming});
    EXPECT_EQ(result.outcome, FileOutcome::Copied);
    EXPECT_FALSE(result.reason);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(dst / "jolka___.txt"), "tree");
    EXPECT_EQ(result.created, files.IdentityOf(dst.slashed() + "jolka___.txt"));
}

}  // namespace
