#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <system_error>

#include "copyrun/FileId.h"

// Copies the file `sourcePath` to the new name `targetPath` (UTF-8): the
// content goes into a hidden file beside the target, which takes its final
// name only when complete, by a rename that never replaces an entry. The
// last-write time and the read-only mark are kept. `abandon` is tested
// between pieces; once true, the copy stops. On any failure nothing is left
// behind, under either name. Empty on success, with `created` set when
// given (finding the identity costs a call);
// otherwise the system's reason (when abandoned, ERROR_OPERATION_ABORTED,
// which compares equal to std::errc::operation_canceled).
std::error_code CopyThroughHiddenName(const std::string& sourcePath, const std::string& targetPath,
                                      const std::atomic<bool>& abandon, std::optional<FileId>* created);
