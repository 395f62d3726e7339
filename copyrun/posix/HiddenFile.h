#pragma once

#include <string>

// mkostemp relative to the directory descriptor `dir`: creates a new file
// under `name`, its six trailing X's replaced by letters and digits not
// taken yet, readable and writable by the owner only. The descriptor, or
// -1 with errno set.
int CreateHiddenFile(int dir, std::string& name);
