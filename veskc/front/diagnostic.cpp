// Diagnostic heads per stage and the raw writers for the two streams.
#include "diagnostic.h"

#include <cstdio>

namespace {
constexpr int32_t kOptimizerLine = -2;
constexpr int32_t kGeneratorLine = -1;
OutputCapture* gCapture = nullptr;
}  // namespace

void captureOutput(OutputCapture* capture) { gCapture = capture; }

std::string formatDiagnostic(Stage stage, std::string_view fileName, int32_t line,
                             const CCLError& error) {
  char head[64];
  switch (stage) {
    case Stage::Preprocessor:
      std::snprintf(head, sizeof head, "(%d) : error C%03u: ", line, error.code);
      break;
    case Stage::Lexer:
    case Stage::Parser:
      std::snprintf(head, sizeof head, "(%u) : error C%03u: ", static_cast<uint32_t>(line),
                    error.code);
      break;
    case Stage::Optimizer:
      std::snprintf(head, sizeof head, "(%d) : error C%03u: ", kOptimizerLine, error.code);
      return std::string(fileName) + head + "(Undefined)\n";
    case Stage::Generator:
      std::snprintf(head, sizeof head, "(%d) : error C%03u: ", kGeneratorLine, error.code);
      break;
  }
  return std::string(fileName) + head + formatErrorMessage(error);
}

void reportDiagnostic(Stage stage, std::string_view fileName, int32_t line, const CCLError& error) {
  writeError(formatDiagnostic(stage, fileName, line, error));
}

void writeError(std::string_view text) {
  if (gCapture != nullptr) {
    gCapture->err.append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// A run writes its output in one piece. Standard output's buffer is first
// made large enough to hold that piece, so that the bytes reach the descriptor
// only in the flush at the end of the run, which then reports a failed write
// with its own reason (a full disk as such, not as a generic fault). The
// buffer lives until the process ends.
void writeOutput(std::string_view text) {
  if (gCapture != nullptr) {
    gCapture->out.append(text);
    return;
  }
  static char* buffer = nullptr;
  if (buffer == nullptr) {
    size_t size = text.size() + 1 > BUFSIZ ? text.size() + 1 : BUFSIZ;
    buffer = new char[size];
    std::setvbuf(stdout, buffer, _IOFBF, size);
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
}
