#pragma once

#include <string>
#include <string_view>
#include <vector>

class LogSink;

// Every text the copy run shows: the lines it writes to the log and the texts
// of its message boxes, each written here only, for the front ends, the core
// and the tests alike. The conversion's own empty-name line is EmptyNameLine
// (conversion/Transliteration.h), since the conversion stands below the run.

// --- Message boxes ------------------------------------------------------------

// The caption of every error box.
inline const std::string ErrorCaption = "Ошибка!";

// The run start refuses the maximum length: no number, or one below 5.
inline const std::string LengthNotGivenBox = "Макс. число символов не задано!";
inline const std::string LengthTooSmallBox = "Макс. число символов слишком мало!";
// The source is not an existing directory.
inline const std::string NoSourceBox = "Каталог-источник не существует!";
// The question about a missing target; its caption is the target as typed.
inline const std::string CreateTargetQuestion = "Каталог-цель не существует! Создать такой?";
// The answer was Yes, and the target could not be created.
inline const std::string TargetNotCreatedBox = "Не удалось создать целевой каталог!";
// The pass found no entry to list in the source.
inline const std::string EmptySourceBox = "В каталоге-источнике нет файлов!";
// The window's converter test was given an empty name.
inline const std::string ConversionFailedBox = "DoOneTlit() вернула false";

// --- The run start's lines ------------------------------------------------------

inline const std::string PreparingLine = "<begin>Подготовка...</begin>";
inline const std::string NoSourceLine = "<error>Операция не выполнена: источник не существует.</error>";
// The user declined to create the missing target.
inline const std::string NoTargetLine = "<error>Операция не выполнена: цель не существует.</error>";
// The missing target could not be created.
inline const std::vector<std::string> TargetNotCreatedBlock{"<error>Операция не выполнена: цель не существует.",
                                                            "Не удалось создать целевой каталог.</error>"};
// The run starts: `srcPath` and `dstPath` end in their separator.
std::vector<std::string> RunHeaderBlock(std::string_view srcPath, std::string_view dstPath);
// No thread could be started for the pass.
inline const std::string LaunchFailedLine = "<error>Операция не выполнена: не удалось запустить обработку.</error>";

// --- The pass's lines -----------------------------------------------------------

// The source could not be listed, or gave no entry at all.
inline const std::string EmptySourceLine = "<error>Операция не выполнена: источник не содержит файлов.</error>";
std::string HiddenLine(std::string_view entryName);
// A directory entry, "." and ".." included.
std::string DirectoryLine(std::string_view entryName);
// Reading the next entry failed.
inline const std::string ReadErrorLine = "<error>Ошибка чтения каталога!</error>";
// The pass is over, however it ended (not after EmptySourceLine).
inline const std::string ClosingLine = "<end>---Обработка завершена.---</end>";

// --- The copy of one file -------------------------------------------------------

// The base name converts to nothing (EmptyNameLine comes just before).
inline const std::string ConversionFailedLine = "<error>Ошибка транслитерации!</error>";
// Every candidate name is taken.
std::vector<std::string> NoFreeNameBlock(std::string_view entryName);
// The copy failed; both are full paths.
std::vector<std::string> FailedCopyBlock(std::string_view sourcePath, std::string_view targetPath);
// A dry run names the copy it would make; both are full paths.
std::string DryRunLine(std::string_view sourcePath, std::string_view targetPath);

// --- The pass over a whole tree -------------------------------------------------

// A folder's copy is made and the pass enters it; both paths end in their
// separator.
std::string FolderLine(std::string_view sourcePath, std::string_view targetPath);
// The source folder could not be read, or entered (a path too long): no copy
// of it is made. `sourcePath` ends in its separator.
std::vector<std::string> FolderNotReadBlock(std::string_view sourcePath);
// The folder's copy could not be made; both are full paths.
std::vector<std::string> FolderNotMadeBlock(std::string_view sourcePath, std::string_view targetPath);

// --- The progress -------------------------------------------------------------

// The count of the files the run has processed so far, shown once a second.
std::string ProcessedFilesText(int count);

// Writes the lines of a block one by one, in order.
void AddBlockToLog(LogSink& log, const std::vector<std::string>& block);
