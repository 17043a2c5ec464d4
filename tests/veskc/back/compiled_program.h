// Test helpers for the compiler's back end: run the lexer and the parser over
// a small program held in memory, and write code-bit trees in a compact
// form so that a test can state a whole tree on one line.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "compile_error.h"

#include "lexer.h"
#include "parser.h"

struct CompiledProgram {
  std::string text;
  std::unique_ptr<Lexer> lexer = std::make_unique<Lexer>();
  std::unique_ptr<Parser> parser = std::make_unique<Parser>();
  std::optional<CCLError> error;  // the first compile error, if any

  const Userdef& word(int32_t index) const { return parser->userdefs[index]; }
  const Userdef& lastWord() const { return parser->userdefs[parser->userdefCount - 1]; }
};

// Lexes `text` (which must lex cleanly) and parses it; with `optimize` the
// optimizer runs after the parser. A compile error is kept in `error`.
std::unique_ptr<CompiledProgram> compileProgram(const std::string& text, bool optimize = false);

// Compact form of the code bits as the Forth generator would see them:
// numbers as themselves, a parameter as name.pN, a local as name.lN, an O
// target as &name.pN or &name.lN, a call as name(arguments), a statement
// list as {a; b}, anything else as kind(operands) with "-" for an absent
// operand before a present one. Folded code bits show only what they became
// (a coloadint its value, a cothru or cothrurv its iV0).
std::string shape(const Parser& p, const Userdef& u, int32_t bit);

// The statements of a defined word between its coenter and its coleave,
// joined by "; ".
std::string bodyShape(const Parser& p, const Userdef& u);
