#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

#include "copyrun/ExitStatus.h"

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

// Writes `text` on standard error as the program's own line
// ("kalvorin-cli: TEXT") and gives ExitStatus::Refused: a command refused
// before it began.
inline int Refuse(std::string_view text)
{
    WriteErr("kalvorin-cli: " + std::string(text) + "\n");
    return ExitStatus::Refused;
}

// Reads up to `size` bytes of standard input: the count, 0 at its end, or
// -1 when it failed.
std::ptrdiff_t ReadInput(char* buffer, std::size_t size);

// Whether text read from standard input that is not UTF-8 is in a code page
// the system names, which AppendFromInputCodePage decodes: on Windows, input
// that is no console (a pipe or a file), in the console's input code page,
// or the OEM code page without a console, as Windows' own programs write to
// a pipe. False on POSIX, where a name's bytes are kept as they are.
bool InputHasCodePage();

// Appends `bytes`, text in that code page, to `utf8` as UTF-8.
void AppendFromInputCodePage(std::string_view bytes, std::string& utf8);

// Reports each stream that failed, one line each on standard error, and
// gives the exit status: `status`, or 1 instead of 0 when a stream failed.
int FinishStreams(int status);

// For each platform's streams: the streams in the order of their numbers,
// the first failure of each (the later ones are the same stream's trouble
// again), and whether one failed, which every write asks first.
enum class StandardStream { Input, Output, Error };
void FailStream(StandardStream stream, std::error_code error);
bool StreamFailed(StandardStream stream);
