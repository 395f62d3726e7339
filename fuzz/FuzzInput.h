#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// The bytes libFuzzer hands a target, as text.
inline std::string_view FuzzInput(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Ends the run on a broken rule, so that libFuzzer keeps the input as a
// reproducer; otherwise gives libFuzzer's "go on".
inline int StopOnFault(const std::string& fault)
{
    if (fault.empty())
        return 0;
    std::fprintf(stderr, "Broken rule: %s\n", fault.c_str());
    std::abort();
}
