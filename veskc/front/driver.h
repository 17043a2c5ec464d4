// The compiler's pipeline after the command line and the source have been
// read: preprocessor, then (unless /E) the lexer and the later stages. Each
// stage writes its own diagnostic; the driver only stops at the first
// failure.
#pragma once

#include <string>

#include "compile_options.h"
#include "preprocessor.h"

// Runs the stages over `source` and returns the exit status (0 or 1).
int compileSource(const CompileOptions& options, Preprocessor& pp, const std::string& source);
