/*
 * Runs each libFuzzer input as one name through ConversionFault and aborts on a fault.
 */
#include "fuzz/ConversionCheck.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return StopOnFault(ConversionFault(FuzzInput(data, size)));
}
