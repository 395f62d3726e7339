#include "copyrun/TargetWriter.h"

#include "copyrun/CopyWithoutOverwrite.h"
#include "copyrun/FileServices.h"
#include "copyrun/PassControl.h"

namespace {

class DiskTargetWriter final : public TargetWriter {
public:
    bool NameTaken(const std::string& targetPath) override { return ::NameTaken(targetPath); }

    std::error_code Copy(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                         std::optional<FileId>& created) override
    {
        return CopyWithoutOverwrite(sourcePath, targetPath, CopiesAbandoned(), created, sourceKind);
    }
};

}  // namespace

bool TargetWriter::MakeDirectory(const std::string& path)
{
    return ::MakeDirectory(path);
}

TargetWriter& DiskTarget()
{
    // Never destroyed: a worker that the exit did not wait for may still be
    // copying through it.
    static DiskTargetWriter* const writer = new DiskTargetWriter;
    return *writer;
}
