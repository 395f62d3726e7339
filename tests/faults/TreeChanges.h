#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempDir.h"

using Tree = std::map<std::string, EntrySnapshot>;

// Every entry of `before` is still in `after`, exactly as it was.
inline void ExpectEntriesKept(const Tree& before, const Tree& after)
{
    for (const auto& [name, entry] : before) {
        const auto found = after.find(name);
        if (found == after.end())
            ADD_FAILURE() << name << " is gone";
        else
            EXPECT_TRUE(found->second == entry) << name << " changed";
    }
}

// The entries of `after` that `before` did not hold: a regular file's
// bytes, or its kind in angle brackets for anything else.
inline std::map<std::string, std::string> NewEntries(const Tree& before, const Tree& after)
{
    std::map<std::string, std::string> added;
    for (const auto& [name, entry] : after)
        if (!before.contains(name))
            added[name] = entry.kind == "file" ? entry.content : "<" + entry.kind + ">";
    return added;
}

// The lines of a log with each block (an opening "<error>" alone on its
// line, through the closing "</error>") joined into one item, so that blocks
// can be compared whole in whatever order the listing gave the files.
inline std::multiset<std::string> LogItems(const std::vector<std::string>& lines)
{
    std::multiset<std::string> items;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string item = lines[i];
        if (lines[i] == "<error>")
            while (i + 1 < lines.size() && lines[i] != "</error>")
                item += "\n" + lines[++i];
        items.insert(item);
    }
    return items;
}

inline std::string Joined(const std::vector<std::string>& block)
{
    std::string joined;
    for (const std::string& line : block)
        joined += (joined.empty() ? "" : "\n") + line;
    return joined;
}
