// compileProgram and the compact tree form used by the back-end tests.
#include "compiled_program.h"

#include <gtest/gtest.h>

#include "code_bit.h"
#include "declarations.h"
#include "optimizer.h"

// The text is copied into the program before the lexer starts, so the lexer reads a string that
// lives as long as the returned object. A tokenize failure becomes a test failure, not an error in
// `error`. If the parser throws, the optimizer does not run.
std::unique_ptr<CompiledProgram> compileProgram(const std::string& text, bool optimize) {
  auto program = std::make_unique<CompiledProgram>();
  program->text = text;
  startLexer(*program->lexer, program->text, "t.vesk");
  EXPECT_TRUE(tokenize(*program->lexer)) << text;
  startParser(*program->parser, *program->lexer, "t.vesk");
  try {
    parseProgram(*program->parser);
    if (optimize) optimizeProgram(*program->parser);
  } catch (const CCLError& error) {
    program->error = error;
  }
  return program;
}

namespace {

std::string listShape(const Parser& p, const Userdef& u, int32_t head, int32_t stop,
                      const char* separator = "; ") {
  std::string out;
  // Follows the iFwd chain from head, ending at kNoCodeBit or at the first bit whose kind is
  // `stop`. Called with -1, the walk runs to the end of the chain.
  for (int32_t n = head; n != kNoCodeBit && u.codeBits[n].co != stop; n = u.codeBits[n].iFwd) {
    if (n != head) out += separator;
    out += shape(p, u, n);
  }
  return out;
}

std::string block(const Parser& p, const Userdef& u, int32_t head) {
  return "{" + listShape(p, u, head, -1) + "}";
}

std::string named(const Parser& p, const CodeBit& b, const char* tag) {
  return std::string(nameText(p, b.op)) + tag + std::to_string(b.v);
}

}  // namespace

std::string shape(const Parser& p, const Userdef& u, int32_t bit) {
  if (bit == kNoCodeBit) return "-";
  const CodeBit& b = u.codeBits[bit];
  switch (b.co) {
    case coloadint: return std::to_string(b.v);
    case coloadparm: return named(p, b, ".p");
    case coloadlocvar: return named(p, b, ".l");
    case corefparm: return "&" + named(p, b, ".p");
    case coreflocvar: return "&" + named(p, b, ".l");
    case coparm: return shape(p, u, b.iV0);
    case cofunc:
      return std::string(nameText(p, b.op)) + "(" + listShape(p, u, b.iV0, -1, ",") + ")";
    case coif: {
      std::string out = "coif(" + shape(p, u, b.iV0) + "," + block(p, u, b.iV1);
      if (b.iV2 != kNoCodeBit) out += "," + block(p, u, b.iV2);
      return out + ")";
    }
    case cothru: return "cothru" + block(p, u, b.iV0);
    case cothrurv: return "cothrurv(" + shape(p, u, b.iV0) + ")";
    default: {
      std::string out = std::string(codeBitName(b.co)) + "(" + shape(p, u, b.iV0);
      // The second operand is shown as "-" when it is absent but a third one is present, e.g.
      // kind(a,-,c).
      if (b.iV1 != kNoCodeBit || b.iV2 != kNoCodeBit) out += "," + shape(p, u, b.iV1);
      if (b.iV2 != kNoCodeBit) out += "," + shape(p, u, b.iV2);
      return out + ")";
    }
  }
}

std::string bodyShape(const Parser& p, const Userdef& u) {
  // Starts after bit 0, the coenter, and stops at coleave, so neither appears in the result.
  return listShape(p, u, u.codeBits[0].iFwd, coleave);
}
