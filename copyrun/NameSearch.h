#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "copyrun/FileSystem.h"
#include "copyrun/KnownTargetNames.h"
#include "copyrun/TargetName.h"

// The search for a free target name, with a memory of the candidates found
// taken. Many source names can convert to one (3,000 photos all giving
// "__.jpg"), and different ones share candidates once the number in front
// cuts them (with a maximum length of 50, "1" and the first 49 characters
// of a long name: the numbered names of ten names that differ in their last
// character are the same). Searching each file from the plain name up would
// test 1 + 2 + ... + n candidates, and a target that holds the names of
// earlier runs makes every search walk over them again.
//
// The candidates of one width of number (none, 1 to 9, 10 to 99, ...) are
// decided by that width, the base as the width cuts it and the extension:
// every converted name that agrees in these has the same candidates there.
// The names a run takes only add to the target, so a candidate found taken
// stays taken, and the next search that reaches the same candidates may
// start where the last one stopped: it then chooses exactly the name a
// search from the plain name would choose, as long as nothing vanishes from
// the target meanwhile. Each candidate is found taken at most once, so a
// run tests about as many names as it copies files, plus the names that
// were in its way.
//
// A candidate is looked up only when what the pass knows of its target
// (see KnownTargetNames) does not show it free.
//
// One memory serves one pass: one target directory and one maximum length.
class NameSearch {
public:
    // Reads what the target directory `dstPath` holds, so that the names
    // it shows free are taken without a lookup each. Without this, every
    // candidate is looked up.
    void LearnTarget(FileSystem& files, const std::string& dstPath);

    // Sets `targetPath` to the first free target path in `dstPath`: the
    // candidate of each counter in turn (see AppendCandidate), followed by
    // `extension`, each cut as `squeeze` says (see AppendCandidate);
    // `base` and `extension` are a converted name as the copy takes it (see
    // ConvertEntryName), so every candidate is in the form `files` creates. A
    // candidate is free when `files` finds no entry of its name, or when it
    // is known free. Counters known to give taken names are not tested
    // again. False when no candidate is free.
    bool FindFree(const std::string& dstPath, std::string_view base, std::string_view extension, std::size_t maxLength,
                  FileSystem& files, std::string& targetPath, bool squeeze = false);

    // The name the last search found is taken now (its copy was made): the
    // next search of its candidates, where they clashed before, starts past
    // it without testing it. Without this, it is tested again, as a failed
    // copy leaves it free.
    void Taken();

    // The name the last search found turned out taken: another program took
    // it since, and may take more. From now on every candidate is looked up.
    void TakenMeanwhile();

    // Makes an entry under the first free candidate: `make(targetPath)` is
    // called with each name the search finds free (FindFree's parameters),
    // and a name that another program takes between the search and `make`
    // ("file exists") is no reason to give up: the search goes on to the
    // next free number, as for a name taken before, with as many tries as
    // it has candidates. Gives what `make` gave last: empty once made (the
    // name is then Taken()), "file exists" only when no free name is left.
    // `targetPath` holds the last name tried.
    template <class Make>
    std::error_code MakeUnderFreeName(const std::string& dstPath, std::string_view base, std::string_view extension,
                                      std::size_t maxLength, bool squeeze, FileSystem& files, std::string& targetPath,
                                      Make make)
    {
        for (std::int32_t tries = 0; tries < CandidateCount; ++tries) {
            if (!FindFree(dstPath, base, extension, maxLength, files, targetPath, squeeze))
                break;
            const std::error_code reason = make(targetPath);
            if (reason != std::errc::file_exists) {
                if (!reason)
                    Taken();
                return reason;
            }
            TakenMeanwhile();
        }
        return std::make_error_code(std::errc::file_exists);
    }

private:
    KnownTargetNames known_;
    std::string lastName_;  // the last level of the last name found

    // Where the last search found its free name: the key of its candidates
    // and its counter; and room for the next key, kept between searches.
    std::string lastKey_;
    std::string key_;
    std::int32_t lastCounter_ = 0;

    // Keyed by the width of the number, the base as it cuts it, and the
    // extension: the counter where the last search of these candidates
    // stopped (every candidate below it, of that width, is taken). Only
    // searches that went past a width's first counter leave an entry.
    std::unordered_map<std::string, std::int32_t> stops_;
};
