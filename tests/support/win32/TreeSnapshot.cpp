/*
 * Walks a directory tree into a map from relative UTF-8 name to kind, mode and content, so that
 * two states of a tree can be compared. File bytes go through a summary in chunks, so no file is
 * held here whole.
 */
#include "support/TempDir.h"

#include <cstdint>
#include <fstream>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/Utf8Path.h"
#include "support/ContentSummary.h"

namespace fs = std::filesystem;

namespace {

std::string ContentOrDigest(const fs::path& file, std::uintmax_t size)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << Utf8(file);
        return {};
    }
    ContentSummary summary(size);
    char chunk[1 << 16];
    // The last, short read fails yet still delivers bytes, which gcount tells: 70000 bytes come as
    // 65536, then 4464.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        summary.Add(std::string_view(chunk, static_cast<std::size_t>(in.gcount())));
    return summary.Result();
}

}  // namespace

// Windows has no POSIX modes: the permissions std::filesystem reads from the
// read-only mark stand for them.
std::map<std::string, EntrySnapshot> SnapshotTree(const fs::path& root)
{
    std::map<std::string, EntrySnapshot> tree;
    // Joining with "" adds the separator, so C:\t counts 5 and C:\t\a is keyed "a".
    const std::size_t rootLength = Utf8(root / "").size();
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        EntrySnapshot s;
        // Does not follow links, so a link is recorded as itself, even when its target is missing.
        const fs::file_status status = e.symlink_status();
        s.mode = static_cast<mode_t>(status.permissions());
        if (fs::is_symlink(status)) {
            s.kind = "link";
            s.content = Utf8(fs::read_symlink(e.path()));
        } else if (fs::is_directory(status)) {
            s.kind = "dir";
        } else if (fs::is_regular_file(status)) {
            s.kind = "file";
            s.content = ContentOrDigest(e.path(), e.file_size());
        } else {
            s.kind = "other";
        }
        tree[Utf8(e.path()).substr(rootLength)] = s;
    }
    return tree;
}
