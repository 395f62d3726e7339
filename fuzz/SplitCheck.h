#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/Transliteration.h"
#include "copyrun/TargetName.h"
#include "fuzz/ShownBytes.h"

// What the split of an entry name into base and extension keeps, whatever
// bytes the name holds: it agrees with a plain walk back from the end, and
// once base and extension tail are converted, the target name holds at most
// one dot, the one that opens its extension.

namespace split_check {

// Walks back from the end: the first dot met opens the extension; a "\" or
// ":" met first means there is none.
inline std::size_t PlainExtensionStart(std::string_view name)
{
    for (std::size_t i = name.size(); i > 0; --i) {
        if (name[i - 1] == '.')
            return i - 1;
        if (name[i - 1] == '\\' || name[i - 1] == ':')
            break;
    }
    return name.size();
}

inline bool HoldsDot(std::string_view text)
{
    std::string converted;
    AppendTransliteration(text, converted);
    return converted.find('.') != std::string::npos;
}

}  // namespace split_check

// Empty when the split of `name` keeps the rules above; otherwise the first
// rule it breaks.
inline std::string SplitFault(std::string_view name)
{
    using namespace split_check;
    const std::size_t start = ExtensionStart(name);
    const std::size_t plain = PlainExtensionStart(name);
    const std::string because = "the name " + ShownBytes(name) + " splits at " + std::to_string(start);
    if (start != plain)
        return because + ", a plain walk back at " + std::to_string(plain);
    if (HoldsDot(name.substr(0, start)))
        return because + ": its converted base holds a dot";
    if (start < name.size() && HoldsDot(name.substr(start + 1)))
        return because + ": its converted extension holds a second dot";
    return {};
}
