#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <system_error>

#include "copyrun/TargetWriter.h"

// Copies the regular file `source` to the new name `target` and never
// replaces an entry: a target name that exists, whatever it is, makes the
// copy fail and stays untouched. Anything but a regular file (a FIFO, a
// device, a socket) fails at once, without being opened for reading in a
// way that could block. The content goes into an unnamed file in the
// target's directory that is linked under `target` only when complete, so
// no partly written file ever shows under the name. Last-write time and
// permission bits (set-id bits dropped) are carried over where the target's
// file system allows it.
//
// `abandon` is tested between chunks of content; once it is true the copy
// stops and fails, and nothing is left under `target`.
// Empty on success, and then `created` holds the new file's identity;
// otherwise what the system said at the step that failed (a source that is
// no regular file gives "is a directory" or "not supported"; an abandoned
// copy "operation canceled"), and `created` is left as it was.
// `sourceKind` is what the source directory's listing said `source` is.
std::error_code CopyWithoutOverwrite(const std::string& source, const std::string& target,
                                     const std::atomic<bool>& abandon, std::optional<FileId>& created,
                                     ListedKind sourceKind = ListedKind::Unknown);

// The same copy for file systems that cannot make an unnamed file (or where
// /proc is not mounted): the content goes into a hidden file of its own
// beside `target` (".kalvorin-" and six characters), which takes the name
// `target` only when complete, by a rename that refuses to replace or else
// by a second link. A process killed on the way may leave that hidden file,
// never part of a file under `target`. Where the file system has neither
// way, the file is created exclusively under `target` and removed again on
// any failure or when abandoned.
std::error_code CopyByExclusiveCreate(const std::string& source, const std::string& target,
                                      const std::atomic<bool>& abandon, std::optional<FileId>& created,
                                      ListedKind sourceKind = ListedKind::Unknown);
