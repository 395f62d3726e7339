#pragma once

#include <cstdint>
#include <string>

#include "copyrun/RunPaths.h"
#include "copyrun/TargetWriter.h"

class LogSink;
class NameSearch;

// Copies the entry `entryName` of paths.SrcPath into paths.DstPath under its
// converted, free, length-limited name, never replacing anything. Writes log
// lines only on failure. True when the file counts as processed (a failed
// copy counts too); false when the base converts to nothing or no free name
// is left. `created` receives the new file's identity after a copy;
// `entryKind` is what the listing said the entry is. `names` is the pass's
// memory of where the search of each converted name stopped; without it the
// search starts at the plain name.
bool DoOneFile(const std::string& entryName, const RunPaths& paths, std::int32_t maxFNameLen,
               LogSink& log, TargetWriter& target = DiskTarget(), FileId* created = nullptr,
               ListedKind entryKind = ListedKind::Unknown, NameSearch* names = nullptr);
