#include "cli/EntryStamp.h"

bool StampEntry(const std::string&, MapRow&)
{
    return false;
}

bool CanStampEntries()
{
    return false;
}
