/*
 * Tries each input as one name in every scheme, separator and squeeze setting, stopping at the
 * first fault.
 */
#include "fuzz/FuzzInput.h"
#include "fuzz/SchemeCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return StopOnFault(SchemeFault(FuzzInput(data, size)));
}
