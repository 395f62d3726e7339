#include "copyrun/CopyOneFile.h"

#include "conversion/LogSink.h"
#include "copyrun/TargetName.h"

bool DoOneFile(const std::string& entryName, const RunPaths& paths, std::int32_t maxFNameLen,
               LogSink& log, TargetWriter& target, FileId* created, ListedKind entryKind)
{
    ConvertedName name;
    if (!ConvertEntryName(entryName, name, log)) {
        log.AddToLog("<error>Ошибка транслитерации!</error>");
        return false;
    }
    const std::string sourcePath = paths.SrcPath + entryName;

    const std::size_t maxLength = maxFNameLen > 0 ? static_cast<std::size_t>(maxFNameLen) : 0;
    std::string targetPath;
    bool found = false;
    for (std::int32_t counter = 0; counter < CandidateCount && !found; ++counter) {
        targetPath.assign(paths.DstPath);
        AppendCandidate(targetPath, counter, name.base, maxLength);
        targetPath += name.extension;
        found = !target.NameTaken(targetPath);
    }
    if (!found) {
        log.AddToLog("<error>Исходное имя файла: " + entryName);
        log.AddToLog("Не удалось подобрать имя файла назначения!</error>");
        return false;
    }

    if (!target.Copy(sourcePath, entryKind, targetPath, created)) {
        log.AddToLog("<error>");
        log.AddToLog("Исходное имя файла: " + sourcePath);
        log.AddToLog("Имя файла назначения: " + targetPath);
        log.AddToLog("Не удалось скопировать файл!");
        log.AddToLog("</error>");
    }
    return true;
}
