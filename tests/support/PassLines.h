#pragma once

#include <string>
#include <vector>

// The log lines of a directory pass, as the tests expect them.

// What the run start writes before a pass over `src` into `dst` (both as
// the header shows them, with their trailing "/").
inline std::vector<std::string> RunHeader(const std::string& src, const std::string& dst)
{
    return {"<begin>Подготовка...</begin>", "<work>", "---Операция стартовала---",
            "Каталог-источник: " + src, "Каталог-приемник: " + dst, "</work>"};
}

inline const std::string ClosingLine = "<end>---Обработка завершена.---</end>";

inline std::string DirectoryLine(const std::string& name)
{
    return "<work>" + name + " каталог. Пропущен.</work>";
}

inline std::string HiddenLine(const std::string& name)
{
    return "<error>" + name + " файл скрытый или временный! Пропущен.</error>";
}

inline std::vector<std::string> FailedCopyBlock(const std::string& source, const std::string& target)
{
    return {"<error>", "Исходное имя файла: " + source, "Имя файла назначения: " + target,
            "Не удалось скопировать файл!", "</error>"};
}
