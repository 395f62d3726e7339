#include "copyrun/NameSearch.h"

#include <algorithm>

#include "copyrun/TargetName.h"

namespace {

// What decides the candidates of numbers of `width` digits: the width, the
// base as the number cuts it, and the extension. A NUL never occurs in a
// file name, so it keeps the parts apart.
void CandidatesKey(std::string& key, std::size_t width, std::string_view base, std::string_view extension,
                   std::size_t maxLength)
{
    key.assign(1, static_cast<char>('0' + width));
    key.append(base.substr(0, maxLength > width ? maxLength - width : 0));
    key += '\0';
    key.append(extension);
}

}  // namespace

void NameSearch::LearnTarget(FileSystem& files, const std::string& dstPath)
{
    known_.Learn(files, dstPath);
}

bool NameSearch::FindFree(const std::string& dstPath, std::string_view base, std::string_view extension,
                          std::size_t maxLength, FileSystem& files, std::string& targetPath, bool squeeze)
{
    // The counters of each width: 0 alone, then 1 to 9, 10 to 99, ...
    std::int32_t first = 0;
    std::int32_t end = 1;
    for (std::size_t width = 0; first < CandidateCount; ++width, first = end, end *= 10) {
        CandidatesKey(key_, width, base, extension, maxLength);
        const auto known = stops_.find(key_);
        std::int32_t counter = known != stops_.end() ? std::max(known->second, first) : first;
        for (; counter < end; ++counter) {
            targetPath.assign(dstPath);
            AppendCandidate(targetPath, counter, base, maxLength, squeeze);
            targetPath += extension;
            const std::string_view name = std::string_view(targetPath).substr(dstPath.size());
            if (!known_.MayBeTaken(name) && files.ListingShowsIfTaken(targetPath))
                break;
            if (!files.NameTaken(targetPath))
                break;
        }
        if (known != stops_.end())
            known->second = counter;
        else if (counter > first)
            stops_.emplace(key_, counter);
        if (counter < end) {
            lastName_.assign(targetPath, dstPath.size());
            lastKey_.swap(key_);
            lastCounter_ = counter;
            return true;
        }
    }
    lastKey_.clear();
    return false;
}

void NameSearch::Taken()
{
    known_.Add(lastName_);
    // Only candidates that were searched past their first counter are
    // remembered, so that names that never clash cost no memory.
    if (const auto known = stops_.find(lastKey_); known != stops_.end())
        known->second = lastCounter_ + 1;
}

void NameSearch::TakenMeanwhile()
{
    known_.Forget();
}
