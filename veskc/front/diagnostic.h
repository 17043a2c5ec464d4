// Diagnostic lines: "FILE(LINE) : error CNNN: " followed by the message of
// the error's code. Each stage has its own head and its own idea of the line:
// the preprocessor prints the first physical line of the logical line it is
// on, the lexer its current line, the parser the line of its current token,
// the optimizer always -2 (and never a message) and the Forth generator -1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compile_error.h"

enum class Stage { Preprocessor, Lexer, Parser, Optimizer, Generator };

// The whole diagnostic, ending in its line feed. `line` is ignored for the
// optimizer and the Forth generator.
std::string formatDiagnostic(Stage stage, std::string_view fileName, int32_t line,
                             const CCLError& error);

// Writes formatDiagnostic(...) to standard error.
void reportDiagnostic(Stage stage, std::string_view fileName, int32_t line, const CCLError& error);

// Writes bytes to standard error as they stand.
void writeError(std::string_view text);

// Writes bytes to standard output as they stand. The first call of a run
// sizes the stream's buffer to hold `text` whole; the bytes are flushed and
// checked when the run ends.
void writeOutput(std::string_view text);

// While a capture is set, writeOutput and writeError append to it in place of
// the two streams, so that a whole compilation can run in memory (the fuzz
// target does). Null returns to the streams.
struct OutputCapture {
  std::string out;
  std::string err;
};
void captureOutput(OutputCapture* capture);
