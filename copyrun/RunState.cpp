/*
 * Holds the name-length limit, 50 until a run start sets another, and the file count.
 */
#include "copyrun/RunState.h"

std::int32_t MaxFNameLen = 50;
std::atomic<std::int32_t> ProcessedCount{0};
