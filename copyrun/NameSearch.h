#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "copyrun/TargetWriter.h"

// The search for a free target name, with a memory of where the search of
// each converted name stopped. Many source names can convert to one (3,000
// photos all giving "__.jpg"); searching each of them from the plain name up
// would test 1 + 2 + ... + n candidates. The names a run takes only add to
// the target, so a candidate found taken stays taken, and the next search
// of the same converted name may start where the last one stopped: it then
// chooses exactly the name a search from the plain name would choose, as
// long as nothing vanishes from the target meanwhile.
//
// One memory serves one pass: one target directory and one maximum length.
class NameSearch {
public:
    // Sets `targetPath` to the first free target path in `dstPath`: the
    // candidate of each counter in turn (see AppendCandidate), followed by
    // `extension`, in the form the target would create it. Starts at the counter where the last search of the same
    // converted name stopped. False when no candidate is free.
    bool FindFree(const std::string& dstPath, std::string_view base, std::string_view extension, std::size_t maxLength,
                  TargetWriter& target, std::string& targetPath);

private:
    // Keyed by what decides every candidate (with the pass's maximum
    // length): the base as cut, then the extension. Only names whose search
    // went past the plain name are kept, so the memory grows by one entry
    // per converted name that clashed, and not at all when none does.
    std::unordered_map<std::string, std::int32_t> stops_;
};
