#include "support/TempDir.h"

#include <fstream>
#include <random>
#include <span>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    // Creating a directory is exclusive: a name another test or program
    // holds is never shared, only tried again with other letters.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char letters[7];
        for (char& c : std::span(letters, 6))
            c = "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
        letters[6] = '\0';
        const fs::path candidate = base / (std::string("kalvorin-test-") + letters);
        if (fs::create_directory(candidate)) {
            fs::permissions(candidate, fs::perms::owner_all);  // for its owner only
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no fresh temporary directory could be created");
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

std::string TempDir::slashed() const
{
    // std::filesystem reads and gives a plain string in the ANSI code page on
    // Windows; the core's paths are UTF-8 there.
    const std::u8string utf8 = path_.u8string();
    return std::string(utf8.begin(), utf8.end()) + static_cast<char>(fs::path::preferred_separator);
}

fs::path TempDir::operator/(const std::string& name) const
{
    // The name is UTF-8, as the core's are: on Windows it becomes UTF-16;
    // on Linux its bytes stay as they are, invalid sequences too.
    return path_ / fs::path(std::u8string(name.begin(), name.end()));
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
