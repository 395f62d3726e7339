// The exact bytes of every text the program shows: each log line and block,
// each box text and caption, spelled out here once more, so that a changed
// letter in copyrun/RunTexts.h is caught.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/Transliteration.h"
#include "copyrun/RunTexts.h"

namespace {

using Lines = std::vector<std::string>;

// Both a one-line text and a block of several lines are kept as a list of lines, so one comparison
// serves them all. A block broken at another place fails even if its letters are the same.
struct TextCase {
    // Shown only when the row fails; it takes no part in the comparison.
    const char* what;
    // Rows are filled by position and both lists have the same type, so swapping them compiles and
    // still compares, but a failure then names the sides wrongly.
    Lines actual;
    // Keep these as plain literals: built from the constants under test, they would change along
    // with them and the row could never fail.
    Lines expected;
};

// Strings are equal only byte for byte, so a Latin letter in place of a Cyrillic look-alike fails.
// A text is checked only if it has a row here.
TEST(RunTexts, EveryTextByteForByte)
{
    // A single text is wrapped in braces to make a list of one; the blocks are lists already.
    // NoFreeNameBlock("Отчёт.txt"), for one, must give two lines, with the tag opened in the first
    // and closed at the end of the second.
    const std::vector<TextCase> cases{
        // The message boxes.
        {"error caption", {ErrorCaption}, {"Ошибка!"}},
        {"length not given", {LengthNotGivenBox}, {"Макс. число символов не задано!"}},
        {"length too small", {LengthTooSmallBox}, {"Макс. число символов слишком мало!"}},
        {"no source", {NoSourceBox}, {"Каталог-источник не существует!"}},
        {"create the target?", {CreateTargetQuestion}, {"Каталог-цель не существует! Создать такой?"}},
        {"target not created", {TargetNotCreatedBox}, {"Не удалось создать целевой каталог!"}},
        {"empty source", {EmptySourceBox}, {"В каталоге-источнике нет файлов!"}},
        {"converter test failed", {ConversionFailedBox}, {"DoOneTlit() вернула false"}},

        // The conversion's line: its exclamation mark stands after the tag.
        {"empty name", {std::string(EmptyNameLine)}, {"<error>TForm1::DoOneTlit : ОШИБКА - sname пустая</error>!"}},

        // The run start.
        {"preparing", {PreparingLine}, {"<begin>Подготовка...</begin>"}},
        {"no source line", {NoSourceLine}, {"<error>Операция не выполнена: источник не существует.</error>"}},
        {"no target line", {NoTargetLine}, {"<error>Операция не выполнена: цель не существует.</error>"}},
        {"target not created block",
         TargetNotCreatedBlock,
         {"<error>Операция не выполнена: цель не существует.", "Не удалось создать целевой каталог.</error>"}},
        {"run header",
         RunHeaderBlock("/src/Фото/", "/dst/"),
         {"<work>", "---Операция стартовала---", "Каталог-источник: /src/Фото/", "Каталог-приемник: /dst/", "</work>"}},
        {"launch failed",
         {LaunchFailedLine},
         {"<error>Операция не выполнена: не удалось запустить обработку.</error>"}},

        // The pass.
        {"empty source line",
         {EmptySourceLine},
         {"<error>Операция не выполнена: источник не содержит файлов.</error>"}},
        {"hidden entry", {HiddenLine(".Скрытый")}, {"<error>.Скрытый файл скрытый или временный! Пропущен.</error>"}},
        {"directory entry", {DirectoryLine("..")}, {"<work>.. каталог. Пропущен.</work>"}},
        {"read error", {ReadErrorLine}, {"<error>Ошибка чтения каталога!</error>"}},
        {"closing", {ClosingLine}, {"<end>---Обработка завершена.---</end>"}},

        // The copy of one file.
        {"conversion failed", {ConversionFailedLine}, {"<error>Ошибка транслитерации!</error>"}},
        {"no free name",
         NoFreeNameBlock("Отчёт.txt"),
         {"<error>Исходное имя файла: Отчёт.txt", "Не удалось подобрать имя файла назначения!</error>"}},
        {"failed copy",
         FailedCopyBlock("/src/Отчёт.txt", "/dst/otchjot.txt"),
         {"<error>", "Исходное имя файла: /src/Отчёт.txt", "Имя файла назначения: /dst/otchjot.txt",
          "Не удалось скопировать файл!", "</error>"}},
        {"dry run",
         {DryRunLine("/src/Отчёт.txt", "/dst/otchjot.txt")},
         {"<work>/src/Отчёт.txt -> /dst/otchjot.txt</work>"}},

        // The progress.
        {"processed files", {ProcessedFilesText(1234)}, {"Обработано файлов: 1234"}},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong text.
    for (const TextCase& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

}  // namespace
