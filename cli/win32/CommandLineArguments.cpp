#include "cli/CommandLineArguments.h"

#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs

#include "platform/win32/WideText.h"

// The arguments as Windows holds them, in UTF-16: the narrow argv of the C
// runtime has them in the ANSI code page, where a Cyrillic name may already
// be "????".
std::vector<std::string> CommandLineArguments(int, char**)
{
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return args;
}
