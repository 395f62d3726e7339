/*
 * Walks a tree and maps each entry's path relative to the root to its mode, kind and content.
 * Links are recorded by their target, and regular files are fed in chunks to a ContentSummary. A
 * file that cannot be read fails the test, but the walk goes on.
 */
#include "support/TempDir.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/ContentSummary.h"

namespace fs = std::filesystem;

namespace {

// Read straight from the file: a snapshot of a large tree reads every file
// in it, so each read costs no more than it must.
std::string ContentOrDigest(const fs::path& file, off_t size)
{
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    ContentSummary summary(static_cast<std::uintmax_t>(size));
    char chunk[1 << 16];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) != 0;) {
        if (n < 0) {
            // An interrupted read took nothing, so it is simply repeated.
            if (errno == EINTR)
                continue;
            ADD_FAILURE() << "cannot read " << file;
            break;
        }
        summary.Add(std::string_view(chunk, static_cast<std::size_t>(n)));
    }
    close(fd);
    return summary.Result();
}

}  // namespace

std::map<std::string, EntrySnapshot> SnapshotTree(const fs::path& root)
{
    std::map<std::string, EntrySnapshot> tree;
    // Every entry's path begins with the root and a separator.
    const std::size_t rootLength = (root / "").native().size();
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        EntrySnapshot s;
        struct stat st {};
        // lstat describes a link itself; stat would follow it, and the link branch below would
        // never be taken.
        lstat(e.path().c_str(), &st);
        s.mode = st.st_mode;
        if (S_ISLNK(st.st_mode)) {
            s.kind = "link";
            s.content = fs::read_symlink(e.path()).string();
        } else if (S_ISDIR(st.st_mode)) {
            s.kind = "dir";
        } else if (S_ISREG(st.st_mode)) {
            s.kind = "file";
            if (st.st_mode & S_IRUSR)
                s.content = ContentOrDigest(e.path(), st.st_size);
        } else if (S_ISFIFO(st.st_mode)) {
            // Only the kind is noted: opening a fifo for reading would block until a writer came.
            s.kind = "fifo";
        } else {
            s.kind = "other";
        }
        // With root `/tmp/a` the prefix `/tmp/a/` is 7 long, so `/tmp/a/b/c` is stored as `b/c`.
        // Snapshots of different roots can thus be compared.
        tree[e.path().native().substr(rootLength)] = s;
    }
    return tree;
}
