// Ending a run at once from any state, the heap exhausted included (the
// frame's out-of-memory message, out_of_memory.h): the message goes to
// standard error with a plain system call, every temporary the run holds is
// removed (temp_files.h), and the process ends with exit status 1 without
// the C library's exit handlers.
#pragma once

#include <cstddef>

[[noreturn]] void endRunAtOnce(const char* message, size_t size);
