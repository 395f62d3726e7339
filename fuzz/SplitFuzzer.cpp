/*
 * Aborts when an input, taken as an entry name, splits from its extension elsewhere than a plain
 * backward walk finds.
 */
#include "fuzz/FuzzInput.h"
#include "fuzz/SplitCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return StopOnFault(SplitFault(FuzzInput(data, size)));
}
