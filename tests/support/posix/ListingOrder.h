#pragma once

#include <dirent.h>
#include <filesystem>
#include <string>
#include <vector>

// The names of `dir` in the order its listing gives them (the order a pass
// takes them in), without "." and "..".
inline std::vector<std::string> ListingOrder(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    DIR* const d = opendir(dir.c_str());
    for (const dirent* e; d && (e = readdir(d)) != nullptr;)
        if (std::string name = e->d_name; name != "." && name != "..")
            names.push_back(name);
    if (d)
        closedir(d);
    return names;
}
