#pragma once

// Makes a write past the process's file size limit (`ulimit -f`) fail with
// EFBIG, so that it is the failed copy of that one file, instead of the
// kernel's SIGXFSZ ending the whole program. Every program that copies calls
// it first thing in main.
void LetFileSizeLimitFailWrites();
