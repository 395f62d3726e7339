#include "copyrun/TargetName.h"

#include <algorithm>
#include <charconv>

#include "conversion/NamingOptions.h"

std::size_t ExtensionStart(std::string_view name)
{
    const std::size_t mark = name.find_last_of(".\\:");
    return mark != std::string_view::npos && name[mark] == '.' ? mark : name.size();
}

std::size_t CutLength(std::string_view candidate, std::size_t maxLength, bool squeeze)
{
    if (candidate.size() <= maxLength)
        return candidate.size();
    std::size_t length = maxLength;
    if (squeeze)
        while (length > 1 && (candidate[length - 1] == '_' || candidate[length - 1] == '-'))
            --length;
    return length;
}

void AppendCandidate(std::string& out, std::int32_t counter, std::string_view base, std::size_t maxLength, bool squeeze)
{
    const std::size_t start = out.size();
    if (counter > 0) {
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, counter).ptr;
        out.append(digits, end);
    }
    out.append(base);
    out.resize(start + CutLength(std::string_view(out).substr(start), maxLength, squeeze));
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
