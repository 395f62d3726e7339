#include "cli/EntryStamp.h"

bool StampEntry(const std::string&, MapRow&)
{
    return false;
}

bool SetLastWriteTime(const std::string&, std::int64_t, std::uint32_t)
{
    return false;
}

bool CanStampEntries()
{
    return false;
}
