#pragma once

// True when standard error is a terminal, where a progress line may be drawn.
bool StandardErrorIsTerminal();

// True when standard output is a terminal, and the same one as standard
// error's: a line written to it lands where the progress line is drawn.
bool StandardOutputSharesTheTerminal();
