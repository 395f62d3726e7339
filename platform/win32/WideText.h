#pragma once

#include <string>
#include <string_view>

// Text at the Windows boundary: UTF-16 there, UTF-8 inside the program.

// The UTF-16 form of UTF-8 text. A byte that is not part of valid UTF-8
// becomes U+FFFD, so such text never names an existing file by mistake.
std::wstring WideFromUtf8(std::string_view utf8);

// The UTF-8 form of UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);
