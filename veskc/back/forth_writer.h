// The Forth text writer. The generator hands it every piece of a word's
// body; it lays the pieces out in lines, indents two blanks per block level,
// drops the line breaks asked for inside a call's arguments (so a call and
// its arguments stay on one line) and never writes an empty line. Under /Xic
// it also writes the generator's hint comments.
#pragma once

#include <cstdint>
#include <string>

struct ForthWriter {
  int32_t callDepth = 0;      // calls whose arguments are being written; line breaks wait while > 0
  uint32_t indent = 0;        // block level; two blanks each at the start of a line
  uint32_t column = 0;        // 0 at the start of a line, else what the line holds so far
  bool hintComments = false;  // /Xic
  std::string text;           // everything written so far
};

// Formats like printf and writes the result by the layout rules: a "\n"
// ends the current line unless the line is empty or a call's arguments are
// being written; other text is indented when it starts a line.
void emit(ForthWriter& w, const char* format, ...) __attribute__((format(printf, 2, 3)));

// One block level in or out; a line that has something on it ends first.
void indentIn(ForthWriter& w);
void indentOut(ForthWriter& w);

// Under /Xic: "/* " hint " */ ", with the hint formatted like printf.
void hint(ForthWriter& w, const char* format, ...) __attribute__((format(printf, 2, 3)));
