/*
 * Builds the log lines that carry a name, path or count, and writes blocks of them to a log.
 * One-line messages hold their opening and closing tag together. A block spreads one element over
 * several strings, so its lines belong in the log complete and in order.
 */
#include "copyrun/RunTexts.h"

#include "conversion/LogSink.h"

namespace {

// Reserves the full size first, so the appends need no further allocation. The result owns its
// text, and the views need only last for the call.
std::string Joined(std::string_view a, std::string_view b, std::string_view c = {})
{
    std::string text;
    text.reserve(a.size() + b.size() + c.size());
    text.append(a).append(b).append(c);
    return text;
}

}  // namespace

std::vector<std::string> RunHeaderBlock(std::string_view srcPath, std::string_view dstPath)
{
    return {"<work>", "---Операция стартовала---", Joined("Каталог-источник: ", srcPath),
            Joined("Каталог-приемник: ", dstPath), "</work>"};
}

std::string HiddenLine(std::string_view entryName)
{
    return Joined("<error>", entryName, " файл скрытый или временный! Пропущен.</error>");
}

std::string DirectoryLine(std::string_view entryName)
{
    return Joined("<work>", entryName, " каталог. Пропущен.</work>");
}

std::vector<std::string> NoFreeNameBlock(std::string_view entryName)
{
    // The element opens in the first string and closes at the end of the second, so neither stands
    // alone.
    return {Joined("<error>Исходное имя файла: ", entryName), "Не удалось подобрать имя файла назначения!</error>"};
}

std::vector<std::string> FailedCopyBlock(std::string_view sourcePath, std::string_view targetPath)
{
    return {"<error>", Joined("Исходное имя файла: ", sourcePath), Joined("Имя файла назначения: ", targetPath),
            "Не удалось скопировать файл!", "</error>"};
}

std::string DryRunLine(std::string_view sourcePath, std::string_view targetPath)
{
    // Joined takes at most three pieces, so the target and the closing tag are appended: "a" and
    // "b" give "<work>a -> b</work>".
    std::string line = Joined("<work>", sourcePath, " -> ");
    line.append(targetPath).append("</work>");
    return line;
}

std::string FolderLine(std::string_view sourcePath, std::string_view targetPath)
{
    std::string line = Joined("<work>Каталог: ", sourcePath, " -> ");
    line.append(targetPath).append("</work>");
    return line;
}

std::vector<std::string> FolderNotReadBlock(std::string_view sourcePath)
{
    return {"<error>", Joined("Исходный каталог: ", sourcePath), "Не удалось прочитать каталог!", "</error>"};
}

std::vector<std::string> FolderNotMadeBlock(std::string_view sourcePath, std::string_view targetPath)
{
    return {"<error>", Joined("Исходный каталог: ", sourcePath), Joined("Каталог назначения: ", targetPath),
            "Не удалось создать каталог!", "</error>"};
}

std::string ProcessedFilesText(int count)
{
    return "Обработано файлов: " + std::to_string(count);
}

void AddBlockToLog(LogSink& log, const std::vector<std::string>& block)
{
    // One AddToLog call for each string; an empty block writes nothing.
    for (const std::string& line : block)
        log.AddToLog(line);
}
