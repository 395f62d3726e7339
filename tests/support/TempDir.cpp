#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "kalvorin-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Tests take write or search permission away; give it back so that
    // everything can be removed.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void WriteFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        ADD_FAILURE() << "cannot write " << file;
}

std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::map<std::string, EntrySnapshot> SnapshotTree(const fs::path& root)
{
    std::map<std::string, EntrySnapshot> tree;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        EntrySnapshot s;
        struct stat st {};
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
                s.content = ReadFile(e.path());
        } else if (S_ISFIFO(st.st_mode)) {
            s.kind = "fifo";
        } else {
            s.kind = "other";
        }
        tree[fs::relative(e.path(), root).string()] = s;
    }
    return tree;
}
