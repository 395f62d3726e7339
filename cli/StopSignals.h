#pragma once

// How kalvorin-cli copy is stopped from outside: Ctrl-C (SIGINT) or SIGTERM.
// The first stops the pass after the file in hand, even when the pass has
// not begun yet; the next abandons the copy in hand, which leaves nothing
// behind.
void StopPassOnSignals();

// The stop rule, for a platform's taker of its stop signals (a thread of
// its own, not a signal handler): the first signal stops the pass, any later
// one abandons the copy in hand and breaks off the call it is blocked in.
void TakeStopSignal(int signal);

// The first stop signal received, 0 while none.
int StopSignal();

// The signal's name as a user knows it: "SIGINT", "SIGTERM".
const char* StopSignalName(int signal);
