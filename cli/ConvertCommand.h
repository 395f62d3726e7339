#pragma once

#include <string>
#include <vector>

// `kalvorin-cli convert`: writes each name's converted form on its own line,
// the names given, or else one name per line of standard input (streamed).
// 0, or 1 when a name was empty.
int RunConvert(const std::vector<std::string>& names);
