#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "conversion/NamingOptions.h"
#include "copyrun/FileSystem.h"
#include "copyrun/RunPaths.h"

class LogSink;
class NameSearch;

// What became of one file handed to the copy.
enum class FileOutcome {
    Copied,      // copied whole under its new name
    CopyFailed,  // a free name was found but the copy failed (its five-line block is logged)
    NotNamed,    // the base converts to nothing, or no free name is left (logged)
};

struct FileResult {
    FileOutcome outcome = FileOutcome::NotNamed;
    std::error_code reason;         // why it was not copied; empty when Copied
    std::optional<FileId> created;  // the new file's identity; set only when Copied and asked for
    std::string createdName;        // the new file's name in the target; set only when Copied and asked for
};

// What every file copy of one pass shares. `names` is the pass's memory of
// where the search of each converted name stopped (a fresh one starts at the
// plain name). Names are searched and the copy made through `files`. The new
// file's identity is looked up only when `identify` asks for it. The name is
// converted as `naming` says.
struct CopyContext {
    const RunPaths& paths;
    std::int32_t maxFNameLen;
    LogSink& log;
    FileSystem& files;
    NameSearch& names;
    bool identify;
    const NamingOptions& naming;

    // The maximum length as a count of characters.
    std::size_t MaxLength() const { return maxFNameLen > 0 ? static_cast<std::size_t>(maxFNameLen) : 0; }
};

// Copies the entry `entryName` of paths.SrcPath into paths.DstPath under its
// converted, free, length-limited name, never replacing anything; a name
// that another program takes between the search and the copy sends the file
// on to the next free number. Writes log lines only on failure. The file counts as processed unless the outcome is
// NotNamed; then the reason is "invalid argument" for a base that converts to
// nothing and "file exists" when no free name is left. `entryKind` is what
// the listing said the entry is. A copy stops when the program's exit
// abandons copies.
FileResult DoOneFile(const std::string& entryName, ListedKind entryKind, const CopyContext& context);

// Names a file whose content `copy` has written apart (see PendingCopy), as
// DoOneFile names and logs it: `written` is what its Write gave, which the
// file fails with under the first free name; else each free name is given
// to copy.Publish until one is taken. Called in the listing's order, on the
// pass's thread, so that names and log lines are those of DoOneFile.
FileResult NameWrittenFile(const std::string& entryName, PendingCopy& copy, std::error_code written,
                           const CopyContext& context);
