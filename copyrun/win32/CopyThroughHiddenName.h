#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <windows.h>

#include "copyrun/FileId.h"
#include "copyrun/PendingCopy.h"
#include "platform/win32/FileHandle.h"

// Copies the file `sourcePath` to the new name `targetPath` (UTF-8): the
// content goes into a hidden file beside the target, which takes its final
// name only when complete, by a rename that never replaces an entry. The
// last-write time and the read-only mark are kept. The source's first bytes
// are copied, as many as it held when opened, however another program
// writes it meanwhile. `abandon` is tested
// between pieces; once true, the copy stops. On any failure nothing is left
// behind, under either name. Empty on success, with `created` set when
// given (finding the identity costs a call);
// otherwise the system's reason (when abandoned, ERROR_OPERATION_ABORTED,
// which compares equal to std::errc::operation_canceled).
std::error_code CopyThroughHiddenName(const std::string& sourcePath, const std::string& targetPath,
                                      const std::atomic<bool>& abandon, std::optional<FileId>* created);

// The same copy taken apart (see PendingCopy), into the folder `dstPath`
// (ending in "\"): begun, and named, on the thread that holds the run's
// folders, whose paths it reads there; written on any thread. The hidden
// file is made in the target folder as it is written; a name taken when it
// is given fails with "file exists", and the same file may be named again.
std::unique_ptr<PendingCopy> BeginCopyThroughHiddenName(const std::string& sourcePath, const std::string& dstPath,
                                                        const std::atomic<bool>& abandon);

// The source `sourcePath` opened as the copy opens it: others may read,
// write and remove it meanwhile, as Explorer lets them, and the copy takes
// the length it had when opened (see CopyThroughHiddenName).
// Anything but a file on disk (a device, a directory) is refused with the
// copy's reason, in `error`; `info` receives the file's attributes.
FileHandle OpenCopySource(const std::string& sourcePath, BY_HANDLE_FILE_INFORMATION& info, std::error_code& error);
