#include "copyrun/KnownTargetNames.h"

#include <functional>

#include "copyrun/FileSystem.h"

namespace {

// 2^22 bits, half a megabyte: with the names of 20,000 files known, a free
// name is still asked about once in 200 times.
constexpr std::size_t BitCount = std::size_t{1} << 22;
constexpr std::size_t WordBits = 64;

std::size_t BitOf(std::string_view name)
{
    return std::hash<std::string_view>{}(name) & (BitCount - 1);
}

// A converted name is in lower case; a listed "Photo.JPG" is found under
// "photo.jpg", so that a file system that ignores case is asked about it.
void ToAsciiLower(std::string& name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

}  // namespace

void KnownTargetNames::Learn(FileSystem& files, const std::string& dstPath)
{
    bits_.clear();
    std::error_code unread;
    const std::unique_ptr<DirectoryListing> listing = files.List(dstPath, unread);
    if (!listing)
        return;
    bits_.assign(BitCount / WordBits, 0);
    ListedEntry entry;
    for (int listed = 0;; ++listed) {
        switch (listing->Next(entry)) {
        case ListingStep::Entry:
            if (listed == MaxListed) {
                Forget();
                return;
            }
            ToAsciiLower(entry.name);
            Add(entry.name);
            continue;
        case ListingStep::End:
            return;
        case ListingStep::ReadError:
            Forget();
            return;
        }
    }
}

bool KnownTargetNames::MayBeTaken(std::string_view name) const
{
    if (bits_.empty())
        return true;
    const std::size_t bit = BitOf(name);
    return (bits_[bit / WordBits] >> (bit % WordBits)) & 1;
}

void KnownTargetNames::Add(std::string_view name)
{
    if (bits_.empty())
        return;
    const std::size_t bit = BitOf(name);
    bits_[bit / WordBits] |= std::uint64_t{1} << (bit % WordBits);
}

void KnownTargetNames::Forget()
{
    bits_.clear();
    bits_.shrink_to_fit();
}
