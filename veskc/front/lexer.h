// The lexer, the second stage: it turns the whole preprocessed text into an
// array of tokens before parsing starts, and owns the identifier table that
// gives every distinct name its identifier id. After tokenize the lexer is
// read-only: the parser reads `tokens` from index 0 to tokenCount - 1 (any
// index beyond stands for kEndOfInput) and asks tokenText for the texts of
// kinds and names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "token.h"

constexpr int32_t kMaxTokens = 1000;
constexpr int32_t kMaxIdentifiers = 100;

struct Identifier {
  std::string name;
  int32_t id = 0;  // kFirstIdentifierId + its index
};

struct Lexer {
  const char* text = nullptr;  // the preprocessed text, read in place
  uint32_t length = 0;
  int32_t line = 1;       // counts the line feeds passed
  uint32_t position = 0;  // index of the next character
  std::string fileName;   // the input path, for diagnostics
  std::array<Token, kMaxTokens> tokens{};
  int32_t tokenCount = 0;
  std::array<Identifier, kMaxIdentifiers> identifiers{};  // in order of first appearance
  int32_t identifierCount = 0;
};

// Set-up over `text`, which must outlive the lexer.
void startLexer(Lexer& lexer, std::string_view text, std::string_view fileName);

// Reads all tokens. On a compile error writes the lexer diagnostic (with the
// current line) and returns false.
bool tokenize(Lexer& lexer);

// Reads one token into the next free slot; false, storing nothing, when only
// white space and comments remain. Raises CCLError.
bool nextToken(Lexer& lexer);

// The id of `name`, added to the table when new. Raises CCLError.
int32_t lookupIdentifier(Lexer& lexer, std::string_view name);

// The table text of a kind, the name of an identifier id, else empty (for
// kNumber, kEndOfInput and any other value).
std::string_view tokenText(const Lexer& lexer, int32_t kind);
