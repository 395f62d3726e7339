#pragma once

#include <string>

#include <sys/types.h>

// mkostemp relative to the directory descriptor `dir`: creates a new file
// under `name`, its six trailing X's replaced by letters and digits not
// taken yet, with the permission bits `mode` (under the file-creation mask;
// readable and writable by the owner only unless given), open for reading
// and writing whatever they are. The descriptor, or -1 with errno set.
int CreateHiddenFile(int dir, std::string& name, mode_t mode = 0600);

// mkdtemp relative to `dir`: creates a new folder under `name`, its six
// trailing X's replaced as above, open to its owner only. 0, or -1 with
// errno set.
int CreateHiddenFolder(int dir, std::string& name);
