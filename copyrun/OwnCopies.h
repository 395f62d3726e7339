#pragma once

#include <optional>
#include <string>
#include <unordered_set>

#include "copyrun/CopyOneFile.h"
#include "copyrun/FileSystem.h"
#include "copyrun/RunPaths.h"

// The files a pass created in its own source directory, or in a target that
// shows the source again through another mount. A listing under way may
// meet them, and they must not be copied again.
class OwnCopies {
public:
    OwnCopies(const DirectoryListing& listing, const RunPaths& paths, FileSystem& files);

    // Whether the target is the source directory itself: only then are the
    // new copies' identities wanted.
    bool Active() const { return active_; }

    // Remembers a new copy, when the target is the source directory itself.
    void Keep(const FileResult& result);

    bool Contains(const DirectoryListing& listing, const std::string& name) const;

private:
    struct FileIdHash {
        std::size_t operator()(const FileId& id) const noexcept;
    };

    bool active_ = false;
    bool byName_ = false;
    std::unordered_set<FileId, FileIdHash> created_;
    std::unordered_set<std::string> names_;
};
