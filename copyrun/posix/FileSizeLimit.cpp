/*
 * Ignores SIGXFSZ for the whole process, so that a write past the file size limit fails with EFBIG
 * instead of ending the process.
 */
#include "copyrun/FileSizeLimit.h"

#include <csignal>

void LetFileSizeLimitFailWrites()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
