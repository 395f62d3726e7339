#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What a tree's snapshot keeps of a file's bytes, fed to it piece by piece:
// up to 1 MiB the bytes themselves, past that their length and a digest, so
// that a snapshot of a tree with big files stays small.
class ContentSummary {
public:
    explicit ContentSummary(std::uintmax_t size)
        : whole_(size <= WholeContentLimit)
    {
    }

    void Add(std::string_view piece)
    {
        if (whole_)
            content_.append(piece);
        else
            digest_ = digest_ * 0x100000001b3u ^ std::hash<std::string_view>{}(piece);
        total_ += piece.size();
    }

    std::string Result() const
    {
        if (whole_)
            return content_;
        return "<" + std::to_string(total_) + " bytes, digest " + std::to_string(digest_) + ">";
    }

private:
    static constexpr std::uintmax_t WholeContentLimit = 1 << 20;

    bool whole_;
    std::string content_;
    std::uint64_t digest_ = 0;
    std::uintmax_t total_ = 0;
};
