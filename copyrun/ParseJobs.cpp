/*
 * Turns the text of --jobs into a count or a usage error.
 */
#include "copyrun/ParseJobs.h"

std::optional<std::size_t> ParseJobs(std::string_view text, std::string& error)
{
    std::size_t jobs = 0;
    // The length limit keeps long numbers from wrapping round into range; "064" still gives 64.
    bool valid = !text.empty() && text.size() <= 3;
    for (const char c : text) {
        valid = valid && c >= '0' && c <= '9';
        jobs = jobs * 10 + static_cast<std::size_t>(c - '0');
    }
    if (valid && jobs >= 1 && jobs <= MostJobs)
        return jobs;
    error = "invalid argument '" + std::string(text) + "' for '--jobs' (1 to " + std::to_string(MostJobs) + ")";
    return std::nullopt;
}
