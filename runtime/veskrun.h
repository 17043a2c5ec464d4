// One veskrun run, from the parsed command line to the exit status:
//
//  1. veskc compiles the program (its diagnostics go to standard error as
//     veskc writes them; its status is veskrun's);
//  2. veskc /E gives the preprocessed text, whose declarations name the
//     program's words and their lines;
//  3. the program's names are checked (name_clash.h); a clash is refused
//     with status 1 before anything runs;
//  4. gforth runs host.fs, runner.fs, the host files and the program, with
//     stacks sized for the call depth, under the time limit; runner.fs
//     refuses the names a host file must not define before the program is
//     loaded;
//  5. runner.fs's record becomes the message and the status (run_record.h).
//
// veskc's texts and the record are files without a name (anonymous_file.h)
// and the host files are named so that gforth can open them at any length
// (host_paths.h): nothing of a run is left in the file system, however it
// ends, and TMPDIR plays no part.
//
// | status | meaning                                                        |
// |--------|----------------------------------------------------------------|
// | 0      | main ran to its end and left the stack as it found it          |
// | 1      | usage, a missing file or gforth, a child that cannot be        |
// |        | started, a compile error, a name clash, a closed standard      |
// |        | output                                                         |
// | 2      | a failure at run time (including loading, the time limit and a |
// |        | gforth stopped by the terminal)                                |
// | 128+N  | ended by signal N (any signal that ends a process; SIGPIPE     |
// |        | when standard output was closed): gforth is stopped (the output |
// |        | it printed kept) and veskrun ends by the same signal           |
#pragma once

#include "run_options.h"

// Bytes of gforth's stacks per allowed call: 32 cells of data, 8 of return
// addresses (one per call, the rest for a word's >R and the runner).
constexpr long kDataStackBytesPerCall = 256;
constexpr long kReturnStackBytesPerCall = 64;
// The largest record and preprocessed text veskrun reads.
constexpr long kLargestRecord = 1L << 20;
constexpr long kLargestPreprocessed = 1L << 30;

struct VeskrunResult {
  int status = 0;
  int endSignal = 0;  // not 0: end veskrun by this signal
};

VeskrunResult runVeskrun(const RunOptions& options);
