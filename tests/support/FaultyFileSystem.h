#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "copyrun/ForwardingFileSystem.h"

// The system's file system with faults put in on purpose, for the paths that
// real files cannot reach on demand: a listing that breaks off part way or
// carries the system's own hidden and temporary marks, a directory creation
// or a copy refused for a reason root never meets (no permission, a read-only
// file system, an I/O error), a name another program takes just before a
// copy is given it. Everything not rigged goes to the real one; a copy taken
// apart (see PendingCopy) meets the same faults, its content refused as it
// is written.
class FaultyFileSystem : public ForwardingFileSystem {
public:
    FaultyFileSystem()
        : ForwardingFileSystem(SystemFileSystem())
    {
    }

    // What the listing of any directory gives instead of the real entries:
    // these, in this order, and then `end` for every later call.
    struct Script {
        std::vector<ListedEntry> entries;
        ListingStep end = ListingStep::End;
    };

    std::optional<Script> script;  // the real entries when unset
    // By directory path: List gives nothing, with that reason.
    std::map<std::string, std::error_code> listingFails;
    std::error_code makeDirectoryFails;
    std::map<std::string, std::error_code> copyFails;  // by source path
    // Target paths another program takes, each once, just before a copy is
    // given that name.
    std::set<std::string> takenMeanwhile;

    // Calls of the scripted listing's Next after it gave its end.
    int callsAfterEnd = 0;
    // Directories whose creation was asked for, in order.
    std::vector<std::string> madeDirectories;

    std::error_code MakeDirectory(const std::string& path) override
    {
        madeDirectories.push_back(path);
        return makeDirectoryFails ? makeDirectoryFails : Inner().MakeDirectory(path);
    }

    std::unique_ptr<DirectoryListing> List(const std::string& path, std::error_code& error) override
    {
        if (const auto fault = listingFails.find(path); fault != listingFails.end()) {
            error = fault->second;
            return nullptr;
        }
        std::unique_ptr<DirectoryListing> real = Inner().List(path, error);
        if (!real || !script)
            return real;
        return std::make_unique<ScriptedListing>(std::move(real), *script, callsAfterEnd);
    }

    std::error_code CopyToNewName(const std::string& sourcePath, ListedKind sourceKind, const std::string& targetPath,
                                  const std::atomic<bool>& abandon, std::optional<FileId>* created) override
    {
        if (const auto fault = copyFails.find(sourcePath); fault != copyFails.end())
            return fault->second;
        TakeIfMeant(targetPath);
        return Inner().CopyToNewName(sourcePath, sourceKind, targetPath, abandon, created);
    }

    std::unique_ptr<PendingCopy> BeginCopy(const std::string& sourcePath, ListedKind sourceKind,
                                           const std::string& dstPath, const std::atomic<bool>& abandon) override
    {
        if (const auto fault = copyFails.find(sourcePath); fault != copyFails.end())
            return std::make_unique<RefusedCopy>(fault->second);
        return BeginWatchedCopy(
            sourcePath, sourceKind, dstPath, abandon, [this](const std::string& target) { TakeIfMeant(target); },
            nullptr);
    }

    // A regular file as the listing gives it, with the system's marks chosen.
    static ListedEntry File(std::string name, bool hidden = false, bool temporary = false)
    {
        return {std::move(name), false, ListedKind::RegularFile, hidden, temporary};
    }

private:
    // Another program's entry (a folder) made under `targetPath` when that
    // name is to be taken meanwhile.
    void TakeIfMeant(const std::string& targetPath)
    {
        if (takenMeanwhile.erase(targetPath) > 0)
            Inner().MakeDirectory(targetPath);
    }

    class RefusedCopy final : public PendingCopy {
    public:
        explicit RefusedCopy(std::error_code reason)
            : reason_(reason)
        {
        }
        std::error_code Write() override { return reason_; }
        std::error_code Publish(const std::string&, std::optional<FileId>*) override { return reason_; }

    private:
        std::error_code reason_;
    };

    // Gives the script's entries; identities still come from the real
    // directory.
    class ScriptedListing final : public DirectoryListing {
    public:
        ScriptedListing(std::unique_ptr<DirectoryListing> real, Script script, int& callsAfterEnd)
            : real_(std::move(real))
            , script_(std::move(script))
            , callsAfterEnd_(callsAfterEnd)
        {
        }

        ListingStep Next(ListedEntry& entry) override
        {
            if (next_ < script_.entries.size()) {
                entry = script_.entries[next_++];
                return ListingStep::Entry;
            }
            if (ended_)
                ++callsAfterEnd_;
            ended_ = true;
            return script_.end;
        }

        std::optional<FileId> Identity() const override { return real_->Identity(); }
        std::optional<FileId> EntryIdentity(const std::string& name) const override
        {
            return real_->EntryIdentity(name);
        }

    private:
        std::unique_ptr<DirectoryListing> real_;
        Script script_;
        std::size_t next_ = 0;
        bool ended_ = false;
        int& callsAfterEnd_;
    };
};
