// A failed allocation is a failure of the run, not an abort.
//
// | tool                                  | message on standard error    |
// |---------------------------------------|------------------------------|
// | beastpack                             | "*ERR* out of memory.\n"     |
// | veskc, veskrun                        | "NAME: out of memory\n"      |
// | every other tool (messages "ERR! ...")| "ERR! out of memory\n"       |
//
// startTool() installs a new-handler that writes the tool's message, removes
// every temporary file the run made and ends the process with exit status 1
// (the seam's endRunAtOnce(), run_end.h). Nothing is replaced after the message,
// so every output is as it was (a file already renamed into place is whole).
// What the run had buffered for standard output is dropped.
#pragma once

#include <cstddef>
#include <string_view>

// Makes operator new's failure end the run as above.
void installOutOfMemoryHandler(std::string_view toolName);
