// kalvorin-cli.exe at the Windows boundary: arguments arrive as UTF-16 and
// must reach the conversion whole; output to a pipe is UTF-8 bytes.

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

#include <gtest/gtest.h>

#include "cli/CliProcess.h"
#include "cli/PipedEncodings.h"
#include "conversion/Transliteration.h"
#include "platform/Utf8Path.h"
#include "support/ClashingPhotos.h"
#include "support/DirectoryContents.h"
#include "support/PassLines.h"
#include "support/TempDir.h"
#include "support/win32/ExactNames.h"

namespace fs = std::filesystem;

namespace {

TEST(CliOnWindows, ArgumentsArriveWholeWhateverTheyHold)
{
    struct Case {
        const char* what;
        std::string arg, converted;
    };
    const Case cases[] = {
        {"Cyrillic, not the ANSI code page's \"????\"", "Фото Ёлки.JPG", "foto_jolki_jpg"},
        {"beyond the Basic Multilingual Plane", "a\xf0\x9f\x98\x80z", "a_z"},
        {"a quote inside", "say \"hi\"", "say__hi_"},
        {"backslashes before a quote", "a\\\\\"b", "a___b"},
        {"a trailing backslash", "dir\\", "dir_"},
    };
    std::vector<std::string> args{"convert"};
    std::string expected;
    for (const Case& c : cases) {
        args.push_back(c.arg);
        expected += c.converted + "\n";
    }
    const ProcessResult r = RunCli(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
}

TEST(CliOnWindows, PipedTextIsConvertedAndWrittenAsUtf8Bytes)
{
    const ProcessResult r = RunCli({"convert"}, "Щука.TXT\r\nЁж\r\n\r\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "shchuka_txt\njozh\n\n");
    // The Russian error line reaches a pipe as UTF-8, byte for byte.
    EXPECT_EQ(r.err, "kalvorin-cli: " + std::string(EmptyNameLine) + "\n");
}

// A file name that ends in a dot is created without it on Windows, and
// --file-names shows the names a run creates.
TEST(CliOnWindows, FileNamesEndingInADotAreShownWithoutIt)
{
    const ProcessResult r = RunCli({"convert", "--file-names", "точка.", "a.b.", "a.b"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "tochka\na_b\na.b\n");
}

// A leading dot hides nothing on Windows: a dot-file is copied under its
// converted extension, numbered in front when taken, and --file-names shows
// the same name.
TEST(CliOnWindows, DotFilesAreCopiedUnderTheirExtension)
{
    TempDir src, dst;
    WriteFile(src.path() / PathOf(".htaccess"), "deny");
    WriteFile(src.path() / PathOf(".Профиль"), "profile");
    WriteFile(dst.path() / PathOf(".htaccess"), "taken");
    const ProcessResult copy = RunCli({"copy", Utf8(src.path()), Utf8(dst.path())});
    EXPECT_EQ(copy.status, 0) << copy.out << copy.err;
    EXPECT_EQ(ReadFile(dst.path() / PathOf("1.htaccess")), "deny");
    EXPECT_EQ(ReadFile(dst.path() / PathOf(".profilq")), "profile");
    EXPECT_EQ(ReadFile(dst.path() / PathOf(".htaccess")), "taken");

    const ProcessResult r = RunCli({"convert", "--file-names", ".htaccess", ".Профиль"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, ".htaccess\n.profilq\n");
}

// Names piped in UTF-8 or UTF-16, told by a byte-order mark, as on every
// platform.
TEST(CliOnWindows, PipedNamesAreReadInTheirEncoding)
{
    for (const PipedCase& c : PipedCasesOfEveryPlatform()) {
        SCOPED_TRACE(c.label);
        const ProcessResult r = RunCli(c.args, c.input);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(CliOnWindows, VersionAndUsage)
{
    const ProcessResult version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kalvorin-cli " KALVORIN_VERSION "\n");

    const ProcessResult unknown = RunCli({"Фото"});
    EXPECT_EQ(unknown.status, 64);
    EXPECT_NE(unknown.err.find("Фото"), std::string::npos) << unknown.err;
}

TEST(CliOnWindows, CopiesFromAndIntoDirectoriesOfCyrillicNames)
{
    TempDir root;
    const fs::path source = root.path() / fs::path(u8"Исходные");
    const fs::path target = root.path() / fs::path(u8"Готовые");
    fs::create_directory(source);
    WriteFile(source / fs::path(u8"Фото Ёлки.JPG"), "photo");

    const ProcessResult dry = RunCli({"copy", "--dry-run", "--create-target", Utf8(source), Utf8(target)});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_FALSE(fs::exists(target)) << "a dry run writes nothing";

    const ProcessResult r = RunCli({"copy", "--create-target", Utf8(source), Utf8(target)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FileContents(target), (std::map<std::string, std::string>{{"foto_jolki.jpg", "photo"}}));
    const std::vector<std::string> lines = OutputLines(r.out);
    const std::vector<std::string> header = RunHeader(Utf8(source) + "\\", Utf8(target) + "\\");
    ASSERT_GE(lines.size(), header.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + header.size()), header);
    EXPECT_EQ(lines.back(), ClosingLine);
}

// Files in flight change nothing but the time a run takes: the log, the -v
// lines, the reasons and the names are those of one file at a time, with
// names that clash with each other and with files already there, and a file
// another program holds open to itself, which fails.
TEST(CliOnWindows, JobsGiveTheOutputOfOneAtATime)
{
    TempDir src, dst;
    const std::size_t photos = WriteClashingPhotos(src.path());
    WriteFile(src / "Занят.txt", "held");
    const HANDLE held = CreateFileW((src / "Занят.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::map<std::size_t, ProcessResult> runs;
    for (const std::size_t jobs : {1, 8}) {
        const fs::path target = dst / ("jobs" + std::to_string(jobs));
        fs::create_directory(target);
        WriteNamesTakenBefore(target);
        runs[jobs] = RunCli({"copy", "-v", "-l", "8", "--jobs", std::to_string(jobs), Utf8(src.path()), Utf8(target)});
    }
    CloseHandle(held);
    const ProcessResult& one = runs[1];
    const ProcessResult& many = runs[8];
    EXPECT_EQ(one.status, 1) << "the file held open fails";
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(many.err, one.err);
    EXPECT_EQ(WithPathSwapped(many.out, Utf8(dst / "jobs8"), Utf8(dst / "jobs1")), one.out);
    EXPECT_EQ(FileContents(dst / "jobs8"), FileContents(dst / "jobs1"));
    EXPECT_EQ(FileContents(dst / "jobs1").size(), photos + 2) << "the copies and the two earlier files";
}

TEST(CliOnWindows, ArgumentsBeginningWithASlashArePaths)
{
    const ProcessResult converted = RunCli({"convert", "/x", "/help"});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.out, "_x\n_help\n");

    // Rooted at the current drive, written with "/": shown with "\\".
    const fs::path root = fs::current_path() / ("kalvorin-slash-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(root / "in");
    WriteFile(root / "in" / "a.txt", "a");
    const std::string below = Utf8(root.relative_path());  // without the drive and the root's "\\"
    std::string slashed = "/" + below;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');

    const ProcessResult r = RunCli({"copy", "--create-target", slashed + "/in", slashed + "/out"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = OutputLines(r.out);
    const std::vector<std::string> header = RunHeader("\\" + below + "\\in\\", "\\" + below + "\\out\\");
    ASSERT_GE(lines.size(), header.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + header.size()), header);
    EXPECT_EQ(FileContents(root / "out"), (std::map<std::string, std::string>{{"a.txt", "a"}}));
    fs::remove_all(root);
}

// A typed target with a trailing space is the directory Windows reads it as,
// without it: the dry run, the line that says it is created and the run all
// name that one, and the run copies into it.
TEST(CliOnWindows, TypedTargetIsTheDirectoryWindowsReadsItAs)
{
    TempDir root;
    const fs::path source = root.path() / "in";
    const fs::path target = root.path() / "out";
    fs::create_directory(source);
    WriteFile(source / "a.txt", "a");
    const std::string copyLine = "'" + Utf8(source) + "\\a.txt' -> '" + Utf8(target) + "\\a.txt'";

    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "run");
        std::vector<std::string> args{"copy", "-v", "--create-target", Utf8(source) + " ", Utf8(target) + " "};
        if (dryRun)
            args.insert(args.begin() + 1, "-n");
        const ProcessResult r = RunCli(args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        const std::vector<std::string> lines = OutputLines(r.out);
        const std::vector<std::string> header = RunHeader(Utf8(source) + "\\", Utf8(target) + "\\");
        ASSERT_GE(lines.size(), header.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + header.size()), header);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), copyLine), 1) << r.out;
        const std::string created = "kalvorin-cli: created directory '" + Utf8(target) + "'\n";
        EXPECT_EQ(r.err, dryRun ? "" : created);
    }
    EXPECT_EQ(ExactContents(root.path()), (std::map<std::string, std::string>{{"in", "<dir>"}, {"out", "<dir>"}}));
    EXPECT_EQ(FileContents(target), (std::map<std::string, std::string>{{"a.txt", "a"}}));
}

TEST(CliOnWindows, DryRunNamesTheFilesTheRunCreates)
{
    // A converted name ending in a dot is made without it, as Windows
    // makes it; one Windows keeps for a device counts as taken.
    TempDir source;
    TempDir target;
    WriteExactly(source.path(), "точка.", "dot");
    WriteExactly(source.path(), "CON.txt", "device");

    const ProcessResult dry = RunCli({"copy", "--dry-run", Utf8(source.path()), Utf8(target.path())});
    EXPECT_EQ(dry.status, 0) << dry.err;
    const std::vector<std::string> lines = OutputLines(dry.out);
    for (const auto& [from, to] : {std::pair{"точка.", "tochka"}, std::pair{"CON.txt", "1con.txt"}}) {
        const std::string line = DryRunLine(source.slashed() + from, target.slashed() + to);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    }

    const ProcessResult r = RunCli({"copy", Utf8(source.path()), Utf8(target.path())});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ExactContents(target.path()),
              (std::map<std::string, std::string>{{"tochka", "dot"}, {"1con.txt", "device"}}));

    // -v says each copy, and names them as the run without it does.
    TempDir saidTarget;
    const ProcessResult said = RunCli({"copy", "-v", Utf8(source.path()), Utf8(saidTarget.path())});
    EXPECT_EQ(said.status, 0) << said.err;
    EXPECT_EQ(ExactContents(saidTarget.path()),
              (std::map<std::string, std::string>{{"tochka", "dot"}, {"1con.txt", "device"}}));
    RemoveFilesExactly(source.path());
    RemoveFilesExactly(target.path());
    RemoveFilesExactly(saidTarget.path());
}

}  // namespace
