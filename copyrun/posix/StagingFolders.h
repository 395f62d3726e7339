#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/posix/FileDescriptor.h"

// Hidden folders in a run's target (".kalvorin-" and six characters), where
// files in flight are written when the target's file system has no unnamed
// files. Creating or removing an entry holds its folder for the call, which
// on a network share is a round trip: in folders of their own, files being
// written keep out of each other's way and out of the target folder's,
// which only the call that names a copy then holds. A folder is lent to one
// copy at a time, so its calls run on one thread at a time; it is made on
// its first use, and a copy linked from it leaves its hidden name there for
// the folder's next copy to remove, on that copy's thread.
//
// Big files share one more folder, made once: few are written at once, and
// a folder made while they are written waits behind their data. A copy
// linked from it has its hidden name removed by a thread of the folder's
// own, so that the naming thread goes on to the next link meanwhile: the
// removal holds the shared folder, the link the target folder.
class StagingFolders {
public:
    // One folder, lent to one copy.
    class Folder {
    public:
        explicit Folder(int target)
            : target_(target)
        {
        }
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
        ~Folder();

        // The folder's descriptor, the folder made on the first call and
        // the name its last copy left removed; -1, with errno set, when it
        // cannot be made, and then on every later call.
        int Open();

        // `name`, in the folder, is a link to a copy named elsewhere.
        void LeaveBehind(std::string name) { leftover_ = std::move(name); }

    private:
        void RemoveLeftover();

        int target_;
        std::string name_;  // in the target folder; empty until made
        FileDescriptor fd_;
        int failure_ = 0;  // errno of the failed making
        std::string leftover_;
    };

    // A folder lent, given back when the object goes.
    class Lease {
    public:
        Lease() = default;
        Lease(StagingFolders& pool, Folder& folder)
            : pool_(&pool)
            , folder_(&folder)
        {
        }
        Lease(Lease&& other) noexcept
            : pool_(std::exchange(other.pool_, nullptr))
            , folder_(std::exchange(other.folder_, nullptr))
        {
        }
        Lease& operator=(Lease&&) = delete;
        ~Lease()
        {
            if (pool_)
                pool_->free_.push_back(folder_);
        }
        Folder* get() const { return folder_; }

    private:
        StagingFolders* pool_ = nullptr;
        Folder* folder_ = nullptr;
    };

    // Folders in the target folder `target` (a descriptor that outlives the
    // object).
    explicit StagingFolders(int target)
        : target_(target)
        , shared_(target)
    {
    }
    // Removes the names left to remove, then the folders.
    ~StagingFolders();
    StagingFolders(const StagingFolders&) = delete;
    StagingFolders& operator=(const StagingFolders&) = delete;

    // A folder no copy holds; called, and the lease given back, on the
    // thread that holds the run's folders.
    Lease Lend();

    // The shared folder's descriptor, as Folder::Open; on any thread.
    int OpenShared();

    // `name`, in the shared folder, is a link to a copy named elsewhere:
    // removed soon, on another thread.
    void RemoveShared(std::string name);

private:
    void RemoveQueued();

    int target_;
    std::deque<Folder> folders_;  // each removed, with what it holds, when the run ends
    std::vector<Folder*> free_;

    std::mutex sharedMutex_;  // for shared_'s making and the queue
    Folder shared_;
    std::condition_variable queued_;
    std::deque<std::string> toRemove_;
    bool ending_ = false;
    std::thread remover_;  // started with the first name to remove
};
