#include "copyrun/TargetName.h"

#include <algorithm>
#include <charconv>

#include "conversion/NamingOptions.h"

std::size_t ExtensionStart(std::string_view name)
{
    const std::size_t mark = name.find_last_of(".\\:");
    return mark != std::string_view::npos && name[mark] == '.' ? mark : name.size();
}

void AppendCandidate(std::string& out, std::int32_t counter, std::string_view base, std::size_t maxLength)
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

bool IsDotFileName(std::string_view entryName)
{
    return entryName.size() > 1 && ExtensionStart(entryName) == 0;
}

bool ConvertEntryName(std::string_view entryName, ConvertedName& converted, LogSink& log, const NamingOptions& naming)
{
    const std::size_t extensionStart = ExtensionStart(entryName);
    converted.extension.assign(entryName.substr(extensionStart, 1));
    AppendNameForm(entryName.substr(std::min(extensionStart + 1, entryName.size())), naming, converted.extension);
    if (IsDotFileName(entryName)) {
        converted.base.clear();
        return true;
    }
    return ConvertName(entryName.substr(0, extensionStart), converted.base, log, naming);
}
