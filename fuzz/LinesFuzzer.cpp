/*
 * Takes each input as a whole text, so one input can hold several names split at LFs.
 */
#include "fuzz/FuzzInput.h"
#include "fuzz/LinesCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return StopOnFault(LinesFault(FuzzInput(data, size)));
}
