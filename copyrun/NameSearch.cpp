#include "copyrun/NameSearch.h"

#include "copyrun/TargetName.h"

bool NameSearch::FindFree(const std::string& dstPath, std::string_view base, std::string_view extension,
                          std::size_t maxLength, TargetWriter& target, std::string& targetPath)
{
    // A NUL never occurs in a file name, so it keeps the two parts apart.
    std::string key(base.substr(0, maxLength));
    key += '\0';
    key += extension;
    const auto known = stops_.find(key);
    std::int32_t counter = known != stops_.end() ? known->second : 0;

    bool found = false;
    for (; counter < CandidateCount; ++counter) {
        targetPath.assign(dstPath);
        AppendCandidate(targetPath, counter, base, maxLength);
        targetPath += extension;
        target.ToCreatedForm(targetPath);
        if (!target.NameTaken(targetPath)) {
            found = true;
            break;
        }
    }
    if (known != stops_.end())
        known->second = counter;
    else if (counter > 0)
        stops_.emplace(std::move(key), counter);
    return found;
}
