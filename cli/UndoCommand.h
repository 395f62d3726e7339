#pragma once

struct UndoRequest;

// kalvorin-cli undo: takes back what a map records, newest entry first (see
// UndoCommand.cpp). Gives the exit status.
int RunUndo(const UndoRequest& request);
