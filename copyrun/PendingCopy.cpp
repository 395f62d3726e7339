/*
 * Supplies the plain form of a two-step copy: nothing is written ahead, and the whole copy is made
 * in Publish, on the thread that gives the name.
 */
#include "copyrun/FileSystem.h"

namespace {

// A copy made whole as it is named, through CopyToNewName.
class CopyMadeAsNamed final : public PendingCopy {
public:
    CopyMadeAsNamed(FileSystem& files, std::string sourcePath, ListedKind sourceKind, const std::atomic<bool>& abandon)
        : files_(files)
        , sourcePath_(std::move(sourcePath))
        , sourceKind_(sourceKind)
        , abandon_(abandon)
    {
    }

    // Success here says nothing about the source; a failure to read it first shows in Publish.
    std::error_code Write() override { return {}; }

    std::error_code Publish(const std::string& targetPath, std::optional<FileId>* created) override
    {
        return files_.CopyToNewName(sourcePath_, sourceKind_, targetPath, abandon_, created);
    }

private:
    // Held by reference, like the abandon flag, so both must outlive this object; the source path
    // is its own copy.
    FileSystem& files_;
    std::string sourcePath_;
    ListedKind sourceKind_;
    const std::atomic<bool>& abandon_;
};

}  // namespace

std::unique_ptr<PendingCopy> FileSystem::BeginCopy(const std::string& sourcePath, ListedKind sourceKind,
                                                   const std::string&, const std::atomic<bool>& abandon)
{
    return std::make_unique<CopyMadeAsNamed>(*this, sourcePath, sourceKind, abandon);
}
