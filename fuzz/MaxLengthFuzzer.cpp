/*
 * Reads each input as a length text in two ways and aborts when they disagree.
 */
#include "fuzz/FuzzInput.h"
#include "fuzz/MaxLengthCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return StopOnFault(MaxLengthFault(FuzzInput(data, size)));
}
