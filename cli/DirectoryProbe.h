#pragma once

#include <string>
#include <system_error>

// Why the directory `path` cannot be listed: the system's reason (no such
// entry, no permission, a name too long ...), "not a directory" for an entry
// of another kind; empty when it can be listed. Links are followed.
std::error_code WhyNoListing(const std::string& path);
