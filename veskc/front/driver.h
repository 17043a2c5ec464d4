// The compiler's run after the tool conventions: the command line, the
// source, then the pipeline. Each stage writes its own diagnostic; the driver
// only stops at the first failure.
#pragma once

#include <string>

#include "compile_options.h"
#include "preprocessor.h"

// Runs veskc over argv[1] to argv[argc - 1] (at least one argument) and
// returns the exit status, 0 or 1. Messages go to standard error and the
// output to standard output through writeError and writeOutput.
int runCompiler(int argc, const char* const* argv);

// Runs the stages over `source` and returns the exit status (0 or 1).
int compileSource(const CompileOptions& options, Preprocessor& pp, const std::string& source);
