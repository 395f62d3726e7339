#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FileSystem;

// What a pass knows of the names in its target directory: those its
// listing showed as the pass began and those the pass has taken since,
// kept as one bit of each name's hash, in a fixed half megabyte whatever the
// target holds. A name whose bit is clear is free as far as the pass knows,
// and the name search takes it without asking the system, which saves a
// lookup per file; a set bit may be another name's, so the system is asked.
//
// Knowing wrong loses nothing: when another program took the name
// meanwhile, or the file system compares names in a way not foreseen here,
// the copy, which never replaces an entry, fails with "exists", and the
// search forgets what it knew (another program may be filling the target)
// and looks up every name from then on: what it knew wrong costs at most one
// file's content written in vain a pass.
class KnownTargetNames {
public:
    // Reads the listing of the directory `dstPath`. When it cannot be read
    // to its end, or holds more than MaxListed entries, nothing is known and
    // every name is asked about.
    void Learn(FileSystem& files, const std::string& dstPath);

    // A longer listing is not read to its end: on a slow network share,
    // reading it could take longer than the lookups it saves, and the run
    // would neither copy nor stop meanwhile.
    static constexpr int MaxListed = 65536;

    // False only for a name known to be free: a name of the run's own
    // converted form (lower case), the last level of a path.
    bool MayBeTaken(std::string_view name) const;

    // The name is taken now.
    void Add(std::string_view name);

    // Knows nothing from now on: every name is asked about.
    void Forget();

private:
    std::vector<std::uint64_t> bits_;  // empty while nothing is known
};
