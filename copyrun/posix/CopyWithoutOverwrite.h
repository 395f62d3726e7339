#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "copyrun/FileId.h"
#include "copyrun/ListedKind.h"
#include "copyrun/PendingCopy.h"
#include "copyrun/posix/CopyCalls.h"

// Copies the regular file `source` to the new name `target` and never
// replaces an entry: a target name that exists, whatever it is, makes the
// copy fail and stays untouched. Anything but a regular file (a FIFO, a
// device, a socket) fails at once, without being opened for reading in a
// way that could block. Content is never written under `target`: the name
// shows the file only once it is complete. Last-write time and permission
// bits (set-id bits dropped) are carried over where the target's file
// system allows it, and so is an access ACL; where the ACL cannot come
// along, the group bits are narrowed to what the source's group may do.
//
// The copy is written in one of these ways, the first that the target's
// file system allows; the first copy of a run into the target folder it
// holds finds out which, and the run's later ones go straight to it, so
// that every byte is written once and a call the file system lacks is
// tried once a run:
// - an unnamed file, linked under `target` when complete (a kill leaves
//   nothing);
// - a hidden file beside `target` (".kalvorin-" and six characters),
//   renamed to `target` by a rename that refuses to replace, or else linked
//   as `target` (a kill may leave the hidden file);
// - where neither is possible (FAT and exFAT through FUSE, some network
//   shares): `target` is first reserved by an exclusive create of an empty
//   file, the content goes into a hidden file, which is then renamed onto
//   the reservation once that is checked to be still the same empty file (a
//   kill may leave the empty reservation and the hidden file).
//
// `abandon` is tested between pieces of content; once it is true the copy
// stops and fails, and nothing is left behind. Empty on success, and then
// `created`, when given, holds the new file's identity (looked up only then:
// it costs a call); otherwise what the system said at
// the step that failed (a source that is no regular file gives "is a
// directory" or "not supported"; an abandoned copy "operation canceled"),
// and `created` is left as it was. `sourceKind` is what the source
// directory's listing said `source` is.
std::error_code CopyWithoutOverwrite(const std::string& source, const std::string& target,
                                     const std::atomic<bool>& abandon, std::optional<FileId>* created,
                                     ListedKind sourceKind = ListedKind::Unknown,
                                     const CopyCalls& calls = SystemCopyCalls());

// The same copy taken apart (see PendingCopy), into the folder `dstPath`
// (ending in "/"): begun, and named, on the thread that holds the run's
// folders; written on any thread. A hidden file is made in one of the run's
// staging folders (see StagingFolders.h), or where none can be made, in
// the target folder; where the name is reserved first (see above), it is
// reserved as it is given. `created` is looked up by the name just given.
std::unique_ptr<PendingCopy> BeginCopyWithoutOverwrite(const std::string& source, ListedKind sourceKind,
                                                       const std::string& dstPath, const std::atomic<bool>& abandon,
                                                       const CopyCalls& calls = SystemCopyCalls());
