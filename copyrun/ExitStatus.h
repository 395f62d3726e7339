#pragma once

// The exit status of every Kalvorin program, as scripts read them.
namespace ExitStatus {

// Every file meant for copying was copied; every name converted.
inline constexpr int Done = 0;
// A file was not copied, the source could not be read to its end, an empty
// name was given, or a standard stream failed.
inline constexpr int NotAllDone = 1;
// Refused before anything was tried.
inline constexpr int Refused = 2;
// A command line that cannot be used (EX_USAGE).
inline constexpr int Usage = 64;

// Stopped by `signal`: 128 + its number, as a shell reports a program that
// the signal ended. Windows keeps the C numbers (SIGINT 2, SIGTERM 15), so
// the statuses are the same there.
inline constexpr int Stopped(int signal)
{
    return 128 + signal;
}

}  // namespace ExitStatus
