// Whole copy runs from the native window, on real temporary directories:
// typing the paths and pressing start, the buttons during and after, the
// stop button, a refusal and a question with their boxes, the converter
// test, and closing the window mid-run.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/Transliteration.h"
#include "copyrun/PassControl.h"
#include "copyrun/PassThread.h"
#include "copyrun/RunState.h"
#include "copyrun/RunTexts.h"
#include "platform/Utf8Path.h"
#include "support/GatedFileSystem.h"
#include "support/PassLines.h"
#include "support/TempDir.h"
#include "support/WindowTest.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Each file of `dir` by its UTF-8 name, with its bytes.
std::map<std::string, std::string> FilesIn(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file())
            files[Utf8(entry.path().filename())] = ReadFile(entry.path());
    return files;
}

class WindowCopyRunTest : public WindowTest {
protected:
    void SetUp() override
    {
        src = temp.path() / PathOf("Источник");
        dst = temp.path() / PathOf("цель");
        fs::create_directory(src);
        WindowTest::SetUp();
    }

    // No pass may outlive its test: the gate opens before the window goes.
    void TearDown() override
    {
        gate.Open();
        WindowTest::TearDown();
    }

    void Put(const std::string& name, const std::string& bytes) { WriteFile(src / PathOf(name), bytes); }

    void TypePaths()
    {
        TypeText(window->SrcDir, Utf8(src));
        TypeText(window->DstDir, Utf8(dst));
    }

    bool LastLineIs(const std::string& line) const
    {
        const std::vector<std::string> lines = LogLines(*window);
        return !lines.empty() && lines.back() == line;
    }

    TempDir temp;
    fs::path src;
    fs::path dst;
    GatedFileSystem gate;
};

TEST_F(WindowCopyRunTest, WholeRunFromTypingThePathsToTheClosingLine)
{
    fs::create_directory(dst);
    Put("Отчёт за 2011.TXT", "report");
    Put("My File.doc", "doc");
    fs::create_directory(src / PathOf("Фото"));

    TypePaths();
    Click(window->StartBtn);
    ASSERT_TRUE(PumpUntil([&] { return LastLineIs(ClosingLine); }));

    const std::vector<std::string> lines = LogLines(*window);
    const std::vector<std::string> header = RunHeader(Utf8(src) + "\\", Utf8(dst) + "\\");
    ASSERT_GE(lines.size(), header.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + header.size()), header);
    EXPECT_EQ(FilesIn(dst),
              (std::map<std::string, std::string>{{"otchjot_za_2011.txt", "report"}, {"my_file.doc", "doc"}}));
    EXPECT_EQ(window->SrcPath, Utf8(src) + "\\");
    EXPECT_EQ(window->DstPath, Utf8(dst) + "\\");
    ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(window->StartBtn) && !IsWindowEnabled(window->Button2); }));
    ASSERT_TRUE(PumpUntil([&] { return TextOf(window->ResultLabel) == "Обработано файлов: 2"; }));
    EXPECT_TRUE(boxes.empty());
}

// The window's --jobs: a run with files in flight logs and copies what a
// run of one file at a time does, names that clash among themselves and
// with a file the target holds included.
TEST_F(WindowCopyRunTest, FilesInFlightGiveTheLogAndCopiesOfOneAtATime)
{
    for (int i = 0; i < 6; ++i) {
        Put("Фото " + std::to_string(i) + ".jpg", "space " + std::to_string(i));
        Put("Фото_" + std::to_string(i) + ".jpg", "underscore " + std::to_string(i));
    }
    TypePaths();
    std::vector<std::vector<std::string>> logs;
    std::vector<std::map<std::string, std::string>> copies;
    for (const std::size_t jobs : {1, 4}) {
        fs::remove_all(dst);
        fs::create_directory(dst);
        WriteFile(dst / "foto_0.jpg", "there before");
        window->RunOptions.jobs = jobs;
        const std::size_t before = LogLines(*window).size();
        Click(window->StartBtn);
        ASSERT_TRUE(PumpUntil([&] { return LogLines(*window).size() > before + 1 && LastLineIs(ClosingLine); }))
            << jobs << " in flight";
        const std::vector<std::string> lines = LogLines(*window);
        logs.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
        copies.push_back(FilesIn(dst));
        ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(window->StartBtn); }));
    }
    EXPECT_EQ(logs[1], logs[0]);
    EXPECT_EQ(copies[1], copies[0]);
    EXPECT_EQ(copies[0].size(), 13u);
    EXPECT_EQ(copies[0]["foto_0.jpg"], "there before");
}

// While a pass runs, start is off and stop is on; stop ends the pass after
// the file in hand, and the buttons turn back.
TEST_F(WindowCopyRunTest, StopEndsThePassAfterTheFileInHand)
{
    fs::create_directory(dst);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        Put(name, name);
    window->RunOptions.files = &gate;
    TypePaths();
    Click(window->StartBtn);
    ASSERT_TRUE(gate.WaitUntilHeld(30));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowEnabled(window->StartBtn) && IsWindowEnabled(window->Button2); }));

    // A second press of start while it runs does nothing.
    const std::vector<std::string> before = LogLines(*window);
    window->StartBtnClick();
    PumpWaiting();
    EXPECT_EQ(LogLines(*window), before);

    Click(window->Button2);
    EXPECT_FALSE(WorkRunning);
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return LastLineIs(ClosingLine); }));
    EXPECT_EQ(FilesIn(dst).size(), 1u);
    EXPECT_EQ(ProcessedCount.load(), 1);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(window->StartBtn) && !IsWindowEnabled(window->Button2); }));
}

TEST_F(WindowCopyRunTest, RefusedLengthShowsItsBoxAndLaunchesNothing)
{
    fs::create_directory(dst);
    Put("a.txt", "a");
    TypePaths();
    TypeText(window->MaxFNameEdit, "4");
    Click(window->StartBtn);
    EXPECT_FALSE(PassClaimed());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.at(0).shown, BoxText(LengthTooSmallBox, ErrorCaption, Mb::IconError));
    EXPECT_EQ(LogLines(*window), std::vector<std::string>{});
    EXPECT_TRUE(FilesIn(dst).empty());
}

TEST_F(WindowCopyRunTest, MissingTargetIsCreatedOnYesAndTheRunGoesOn)
{
    Put("a.txt", "a");
    answers.push_back(Id::Yes);
    TypePaths();
    Click(window->StartBtn);
    ASSERT_TRUE(PumpUntil([&] { return LastLineIs(ClosingLine); }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].shown, BoxText(CreateTargetQuestion, Utf8(dst), Mb::IconInformation | Mb::YesNo));
    EXPECT_EQ(boxes[0].logBefore, std::vector<std::string>{PreparingLine});
    EXPECT_EQ(FilesIn(dst), (std::map<std::string, std::string>{{"a.txt", "a"}}));
}

// Typed with a trailing space, the target is the folder Windows reads it as:
// the question names it as typed, and the run creates, shows and fills the
// folder without the space.
TEST_F(WindowCopyRunTest, TargetTypedWithATrailingSpaceIsTheFolderWindowsReadsItAs)
{
    Put("a.txt", "a");
    answers.push_back(Id::Yes);
    TypeText(window->SrcDir, Utf8(src) + " ");
    TypeText(window->DstDir, Utf8(dst) + " ");
    Click(window->StartBtn);
    ASSERT_TRUE(PumpUntil([&] { return LastLineIs(ClosingLine); }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].shown, BoxText(CreateTargetQuestion, Utf8(dst) + " ", Mb::IconInformation | Mb::YesNo));
    const std::vector<std::string> lines = LogLines(*window);
    const std::vector<std::string> header = RunHeader(Utf8(src) + "\\", Utf8(dst) + "\\");
    ASSERT_GE(lines.size(), header.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + header.size()), header);
    EXPECT_EQ(FilesIn(dst), (std::map<std::string, std::string>{{"a.txt", "a"}}));
    EXPECT_EQ(window->DstPath, Utf8(dst) + "\\");
}

TEST_F(WindowCopyRunTest, ConverterTestWritesTheConvertedNameOrShowsItsBox)
{
    TypeText(window->TestFilename, "Щука и Ёж.JPEG");
    Click(window->Button1);
    EXPECT_EQ(LogLines(*window), std::vector<std::string>{"shchuka_i_jozh_jpeg"});

    TypeText(window->TestFilename, "");
    Click(window->Button1);
    EXPECT_EQ(LogLines(*window), (std::vector<std::string>{"shchuka_i_jozh_jpeg", std::string(EmptyNameLine)}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].shown, BoxText(ConversionFailedBox, ErrorCaption, Mb::IconError));
}

// Closing asks nothing; the pass ends without touching the window again, and
// what it leaves in the target is whole files only.
TEST_F(WindowCopyRunTest, ClosingTheWindowDuringARun)
{
    fs::create_directory(dst);
    for (const char* name : {"a.txt", "b.txt"})
        Put(name, std::string(100000, name[0]));
    window->RunOptions.files = &gate;
    TypePaths();
    Click(window->StartBtn);
    ASSERT_TRUE(gate.WaitUntilHeld(30));

    SendMessageW(window->Handle, WM_CLOSE, 0, 0);
    EXPECT_EQ(window->Handle, nullptr);
    gate.Open();
    EXPECT_TRUE(EndPassForExit(30s));
    EXPECT_TRUE(boxes.empty());
    for (const auto& [name, bytes] : FilesIn(dst))
        EXPECT_EQ(bytes, std::string(100000, name[0])) << name;
}

}  // namespace
