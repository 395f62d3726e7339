#include "copyrun/TargetName.h"

#include <algorithm>
#include <charconv>

#include "conversion/NamingOptions.h"
#include "conversion/Transliteration.h"
#include "copyrun/FileSystem.h"

namespace {

// The most bytes of a base converted in one go: a base of any length is
// converted no further than its cut keeps.
constexpr std::size_t BasePartSize = 4096;

bool IsDotFileName(std::string_view entryName)
{
    return entryName.size() > 1 && ExtensionStart(entryName) == 0;
}

// Sets `out` to the form of `base`, cut to `maxLength` characters (see
// CutLength). The default's form of a part does not depend on what follows
// it, so it is converted a part at a time until the cut is reached; a
// scheme's form may depend on the whole, so it is made whole.
void CutBaseForm(std::string_view base, std::size_t maxLength, const NamingOptions& naming, std::string& out)
{
    out.clear();
    if (!IsDefaultNaming(naming)) {
        AppendNameForm(base, naming, out);
    } else {
        while (!base.empty() && out.size() < maxLength) {
            const std::size_t size =
                base.size() > BasePartSize ? TransliterationCut(base.substr(0, BasePartSize)) : base.size();
            AppendTransliteration(base.substr(0, size), out);
            base.remove_prefix(size);
        }
    }
    out.resize(CutLength(out, maxLength, naming.squeeze));
}

}  // namespace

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

bool ConvertEntryName(std::string_view entryName, NameParts parts, std::size_t maxLength, const FileSystem& rules,
                      const NamingOptions& naming, LogSink& log, ConvertedName& converted)
{
    const std::size_t extensionStart =
        parts == NameParts::BaseAndExtension ? ExtensionStart(entryName) : entryName.size();
    const std::string_view base = entryName.substr(0, extensionStart);
    if (base.empty() && !IsDotFileName(entryName))
        return ConvertName(base, converted.base, log, naming);  // false, after its line about the empty name
    CutBaseForm(base, maxLength, naming, converted.base);
    converted.extension.assign(entryName.substr(extensionStart, 1));
    AppendNameForm(entryName.substr(std::min(extensionStart + 1, entryName.size())), naming, converted.extension);

    // The system's form is taken of the plain name. A converted base holds
    // no dot and no space, so only a lone dot for an extension can change
    // (Windows drops it), and alike behind every number.
    const std::size_t baseSize = converted.base.size();
    converted.base += converted.extension;
    rules.ToCreatedForm(converted.base);
    converted.extension.assign(converted.base, std::min(baseSize, converted.base.size()));
    converted.base.resize(std::min(baseSize, converted.base.size()));
    return true;
}
