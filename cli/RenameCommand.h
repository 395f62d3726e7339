#pragma once

struct RenameRequest;

// kalvorin-cli rename: every entry of a folder renamed in place to the name
// a copy would give it (see RenameCommand.cpp). Gives the exit status.
int RunRename(const RenameRequest& request);
