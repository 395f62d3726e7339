#include "fuzz/SplitCheck.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return StopOnFault(SplitFault(FuzzInput(data, size)));
}
