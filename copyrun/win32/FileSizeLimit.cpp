#include "copyrun/FileSizeLimit.h"

// Windows puts no file size limit on a process: there is no signal to turn
// into a failed write.
void LetFileSizeLimitFailWrites() {}
