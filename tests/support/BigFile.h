#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

// The big file of the tests that catch a copy in the middle.

// A file of `blocks` numbered 1 MiB blocks, so that a copy cut short or put
// together wrongly cannot pass for a whole one; big enough that its copy can
// be caught in the middle.
inline void WriteBigFile(const std::filesystem::path& file, std::size_t blocks = 256)
{
    constexpr std::size_t BlockSize = 1 << 20;
    std::ofstream out(file, std::ios::binary);
    std::string block(BlockSize, '\0');
    for (std::size_t n = 0; n < blocks; ++n) {
        const std::string mark = "block " + std::to_string(n) + " ";
        for (std::size_t at = 0; at + mark.size() <= block.size(); at += mark.size())
            std::memcpy(block.data() + at, mark.data(), mark.size());
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    ASSERT_TRUE(out.good()) << "cannot write " << file;
}

// Whether two files hold the same bytes, read a block at a time, so that
// big files cost little memory.
inline bool SameContent(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::string bx(1 << 20, '\0'), by(1 << 20, '\0');
    while (x && y) {
        x.read(bx.data(), static_cast<std::streamsize>(bx.size()));
        y.read(by.data(), static_cast<std::streamsize>(by.size()));
        if (x.gcount() != y.gcount() || bx.compare(0, x.gcount(), by, 0, y.gcount()) != 0)
            return false;
    }
    return !x && !y;
}
