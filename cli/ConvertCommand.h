#pragma once

#include "cli/CommandLine.h"

// `kalvorin-cli convert`: writes each name's converted form on its own line,
// the names given, or else one name per line of standard input (streamed,
// holding at most one line); with -0 names end with NUL instead, read and
// written. With --file-names each name is converted as the copy names a file. 0; 1
// when a name was empty or a standard stream failed; 2 when the maximum
// length is refused.
int RunConvert(const ConvertRequest& request);
