#pragma once

// What the source directory's listing said an entry is, links not followed.
// A file listed as a regular file is opened without being looked at first;
// any other source is looked at before it is opened, so that no device or
// FIFO is opened. Either way the open file is checked again.
enum class ListedKind { Unknown, RegularFile };
