/*
 * Asks the system about the open descriptors; two terminals are the same when their device numbers
 * (`st_rdev`) match.
 */
#include "cli/Terminal.h"

#include <sys/stat.h>
#include <unistd.h>

bool StandardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

bool StandardOutputSharesTheTerminal()
{
    struct stat out {
    }, err{};
    return isatty(STDOUT_FILENO) == 1 && fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 &&
           out.st_rdev == err.st_rdev;
}
