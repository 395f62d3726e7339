#include "copyrun/CopyOneFile.h"

#include <charconv>

#include "conversion/LogSink.h"
#include "conversion/Transliteration.h"

namespace {

// The most candidates tried for one file: the plain name, then 1 to 999999
// in front of it.
constexpr std::int32_t CandidateCount = 1'000'000;

// The extension: from the last "." to the end, when the last of ".", "\"
// and ":" in the name is a dot; empty otherwise.
std::size_t ExtensionStart(const std::string& name)
{
    const std::size_t mark = name.find_last_of(".\\:");
    return mark != std::string::npos && name[mark] == '.' ? mark : name.size();
}

// The base part of candidate `counter`: the number (none for 0) directly in
// front of the converted base, cut to `maxLength` characters.
void AppendCandidate(std::string& out, std::int32_t counter, const std::string& base, std::size_t maxLength)
{
    const std::size_t start = out.size();
    if (counter > 0) {
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, counter).ptr;
        out.append(digits, end);
    }
    out.append(base);
    if (out.size() - start > maxLength)
        out.resize(start + maxLength);
}

}  // namespace

bool DoOneFile(const std::string& entryName, const RunPaths& paths, std::int32_t maxFNameLen,
               LogSink& log, TargetWriter& target, FileId* created)
{
    const std::size_t extensionStart = ExtensionStart(entryName);
    std::string extension = entryName.substr(extensionStart);
    if (extension.size() > 1) {
        std::string tail;
        DoOneTlit(std::string_view(extension).substr(1), tail, log);
        extension.resize(1);
        extension += tail;
    }

    const std::string sourcePath = paths.SrcPath + entryName;

    std::string base;
    if (!DoOneTlit(std::string_view(entryName).substr(0, extensionStart), base, log)) {
        log.AddToLog("<error>Ошибка транслитерации!</error>");
        return false;
    }

    const std::size_t maxLength = maxFNameLen > 0 ? static_cast<std::size_t>(maxFNameLen) : 0;
    std::string targetPath;
    bool found = false;
    for (std::int32_t counter = 0; counter < CandidateCount && !found; ++counter) {
        targetPath.assign(paths.DstPath);
        AppendCandidate(targetPath, counter, base, maxLength);
        targetPath += extension;
        found = !target.NameTaken(targetPath);
    }
    if (!found) {
        log.AddToLog("<error>Исходное имя файла: " + entryName);
        log.AddToLog("Не удалось подобрать имя файла назначения!</error>");
        return false;
    }

    if (!target.Copy(sourcePath, targetPath, created)) {
        log.AddToLog("<error>");
        log.AddToLog("Исходное имя файла: " + sourcePath);
        log.AddToLog("Имя файла назначения: " + targetPath);
        log.AddToLog("Не удалось скопировать файл!");
        log.AddToLog("</error>");
    }
    return true;
}
