// kalvorin-cli.exe on a console, as a person runs it: typed names are read
// as Unicode text, and what it writes on standard output and standard error
// shows on the console as the same characters, Cyrillic included, not as
// the bytes of UTF-8 read in a code page.

#include <filesystem>
#include <string>
#include <vector>
#include <windows.h>

#include <gtest/gtest.h>

#include "cli/CliProcess.h"
#include "conversion/Transliteration.h"
#include "platform/Utf8Path.h"
#include "platform/win32/WideText.h"
#include "support/PassLines.h"
#include "support/TempDir.h"
#include "support/win32/TestConsole.h"

namespace fs = std::filesystem;

namespace {

class CliOnConsole : public testing::Test {
protected:
    void SetUp() override
    {
        if (!console.ready())
            GTEST_SKIP() << console.why();
        console.ShowChildStreams();
    }

    // The lines on the console's screen.
    std::vector<std::string> ScreenLines() const { return OutputLines(Utf8FromWide(console.ScreenText())); }

    TestConsole console;
};

TEST_F(CliOnConsole, TypedNamesAreConvertedAndTheErrorLineShowsInRussian)
{
    // Two names, an empty line, and Ctrl-Z at the start of a line to end.
    ASSERT_TRUE(console.Type(L"Щука.TXT\rЁж\r\r\x1a\r"));
    const ProcessResult r = RunCli({"convert"});

    EXPECT_EQ(r.status, 1) << "an empty name was given";
    EXPECT_EQ(ScreenLines(),
              (std::vector<std::string>{"shchuka_txt", "jozh", "kalvorin-cli: " + std::string(EmptyNameLine)}));
}

TEST_F(CliOnConsole, TheRunsLogShowsCyrillicPathsAndTexts)
{
    TempDir root;
    const fs::path source = root.path() / fs::path(u8"Исходные");
    const fs::path target = root.path() / fs::path(u8"Готовые");
    fs::create_directories(source);
    fs::create_directories(target);
    WriteFile(source / fs::path(u8"Фото Ёлки.JPG"), "photo");

    const ProcessResult r = RunCli({"copy", Utf8(source), Utf8(target)});

    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = ScreenLines();
    const std::vector<std::string> header = RunHeader(Utf8(source) + "\\", Utf8(target) + "\\");
    ASSERT_GE(lines.size(), header.size() + 2);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + header.size()), header);
    // The log's end, then the count that the progress leaves on a console.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{ClosingLine, "Обработано файлов: 1"}));
}

// `text` in the code page `codePage`; empty when the code page cannot hold it.
std::string InCodePage(const std::wstring& text, UINT codePage)
{
    std::string bytes(text.size() * 2, '\0');
    BOOL lossy = FALSE;
    const int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, &lossy);
    if (size <= 0 || lossy)
        return {};
    bytes.resize(static_cast<std::size_t>(size));
    return bytes;
}

// Names piped from cmd's own commands (`dir /b`) come in the console's
// input code page: input that is not UTF-8 is read in it, after `chcp 866`
// as after `chcp 1251`; a child with a console of no one's (no code page
// set) reads the OEM code page.
TEST(CliPipedInACodePage, NamesAreReadInTheConsolesInputCodePage)
{
    const std::wstring names = L"Привет.txt\r\nЁж\r\n";
    const std::string converted = "privet.txt\njozh\n";
    const std::string inOem = InCodePage(names, GetOEMCP());
    if (!inOem.empty()) {
        const ProcessResult r = RunCli({"convert", "--file-names"}, inOem);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, converted) << "the OEM code page, " << GetOEMCP();
    }

    TestConsole console;
    if (!console.ready())
        GTEST_SKIP() << console.why();
    for (const UINT codePage : {866u, 1251u}) {
        SCOPED_TRACE(codePage);
        ASSERT_TRUE(SetConsoleCP(codePage)) << GetLastError();
        const std::string input = InCodePage(names, codePage);
        ASSERT_FALSE(input.empty());
        const ProcessResult r = RunCli({"convert", "--file-names"}, input);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, converted);
    }
}

}  // namespace
