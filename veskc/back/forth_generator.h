// The Forth generator, the compiler's normal last stage: a header comment,
// then one colon definition per defined word in declaration order. Words
// that are only declared (the host's own words, forward declarations) give
// no text; calls to them name them. A word consumes its inputs and leaves
// its outputs in declaration order with its result, if any, on top.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "compile_error.h"
#include "parser.h"

struct ForthOutput {
  std::string text;               // what standard output receives
  std::optional<CCLError> error;  // the compile error that ended the text early
};

// The whole output for `p` under the header titled `title`, without writing
// it anywhere; with `hintComments` (/Xic) the text carries the generator's
// hint comments. After an error the text holds what was written before it.
ForthOutput forthText(const Parser& p, std::string_view title, bool hintComments = false);

// The generator stage: writes forthText to standard output. After a compile
// error it also writes the generator's diagnostic (line -1) and returns
// false; the text written before the error stays.
bool generateForth(const Parser& p, std::string_view title, bool hintComments);
