#pragma once

#include <cstddef>
#include <string_view>
#include <sys/types.h>

// kalvorin-cli's standard input, output and error. A read or write that
// fails is remembered (the first failure of each stream) and reported on
// standard error as the program ends, which then exits with 1.

// Makes sure standard input, output and error are open before the program
// opens anything, so that no file it opens can take their numbers and
// receive its log; one that was closed counts as failed once it is used.
// A closed pipe on standard output fails its writes; it does not end the
// program.
void GuardStandardStreams();

// Write all of `text`; false when the stream failed (now or earlier).
bool WriteOut(std::string_view text);
bool WriteErr(std::string_view text);

// Reads up to `size` bytes of standard input: the count, 0 at its end, or
// -1 when it failed.
ssize_t ReadInput(char* buffer, std::size_t size);

// Reports each stream that failed, one line each on standard error, and
// gives the exit status: `status`, or 1 instead of 0 when a stream failed.
int FinishStreams(int status);
