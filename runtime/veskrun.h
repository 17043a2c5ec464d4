// One veskrun run, from the parsed command line to the exit status:
//
//  1. veskc compiles the program into the scratch folder (its diagnostics
//     go to standard error as veskc writes them; its status is veskrun's);
//  2. veskc /E gives the preprocessed text, whose declarations name the
//     program's words and their lines;
//  3. the program's and the host files' names are checked (name_clash.h);
//     a clash is refused with status 1 before anything runs;
//  4. gforth runs host.fs, runner.fs, the host files and the program, with
//     stacks sized for the call depth, under the time limit;
//  5. runner.fs's record becomes the message and the status (run_record.h).
//
// | status | meaning                                                        |
// |--------|----------------------------------------------------------------|
// | 0      | main ran to its end and left the stack as it found it          |
// | 1      | usage, a missing file or gforth, a compile error, a name clash |
// | 2      | a failure at run time (including loading and the time limit)   |
// | 128+N  | ended by signal N (SIGINT, SIGTERM, SIGHUP; SIGPIPE when       |
// |        | standard output was closed): gforth is killed, the scratch     |
// |        | folder removed, and veskrun ends by the same signal            |
#pragma once

#include "run_options.h"

// Bytes of gforth's stacks per allowed call: 32 cells of data, 8 of return
// addresses (one per call, the rest for a word's >R and the runner).
constexpr long kDataStackBytesPerCall = 256;
constexpr long kReturnStackBytesPerCall = 64;
// The largest host file veskrun reads to check its names.
constexpr long kLargestHostFile = 16L << 20;

struct VeskrunResult {
  int status = 0;
  int endSignal = 0;  // not 0: end veskrun by this signal
};

VeskrunResult runVeskrun(const RunOptions& options);
