#include "cli/EntryStamp.h"

#include <sys/stat.h>

bool StampEntry(const std::string& path, MapRow& row)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return false;
    row.volume = st.st_dev;
    row.file = st.st_ino;
    if (!IsFolderKind(row.kind)) {
        row.size = static_cast<std::uint64_t>(st.st_size);
        row.seconds = st.st_mtim.tv_sec;
        row.nanoseconds = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
    }
    return true;
}

bool CanStampEntries()
{
    return true;
}
