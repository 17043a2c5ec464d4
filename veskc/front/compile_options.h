// The command line of veskc: [ options ] input.vesk. Arguments are read from
// the first to the last, each whole and case-sensitively. One that begins
// with "/D" defines a macro straight into the preprocessor's table (the name
// runs to the first "=", the text is everything after it); /E, /XML, /Od,
// /O1 and /Xic must match exactly; anything else is the input path, the last
// one winning, as does the later of /Od and /O1.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "preprocessor.h"

inline constexpr std::string_view kUsageText =
    "Usage: veskc [ options ] input.vesk\n\n/D<name>=<text> define macro\n/E preprocess to "
    "stdout\n/XML generate complied code tree to stdout\n/Od no optimize\n/O1 enable "
    "optimize\n/Xic enable comments of code generation hint\n";

struct CompileOptions {
  bool preprocessOnly = false;  // /E
  bool xmlOutput = false;       // /XML
  bool optimize = true;         // /Od false, /O1 true
  bool hintComments = false;    // /Xic
  std::optional<std::string> inputPath;
};

// Reads argv[1] to argv[argc - 1]; /D definitions go to `pp` in order.
CompileOptions parseCompileOptions(int argc, const char* const* argv, Preprocessor& pp);
