#include "fuzz/MaxLengthCheck.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return StopOnFault(MaxLengthFault(FuzzInput(data, size)));
}
