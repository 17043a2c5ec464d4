// The state of one compilation after lexing: the Userdef table that the
// parser fills, the scope table through which names of words, parameters and
// local variables are resolved, and the cursor over the lexer's tokens, which
// only moves forward. The optimizer, the XML dump and the Forth generator read
// the same record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "code_bit.h"
#include "lexer.h"

// Words, parameters and live local variables share this many entries.
constexpr int32_t kMaxScopeEntries = 50;

enum class ScopeClass : int32_t { Word = 0, Parm = 1, Locvar = 2 };

struct ScopeEntry {
  int32_t name = 0;   // identifier id
  int32_t level = 0;  // 0 for words, 1 for parameters and a body's outer block, +1 per nested block
  ScopeClass scopeClass = ScopeClass::Word;
};

struct Parser {
  const Lexer* lexer = nullptr;  // its tokens and identifier table, read only
  // Room for kMaxUserdefs records is reserved at the start, but a record is
  // built only when a word takes it: building all of them up front would
  // write a megabyte that a small program never uses.
  std::vector<Userdef> userdefs;
  int32_t userdefCount = 0;  // userdefs.size()
  std::string fileName;
  int32_t cursor = 0;
  std::array<ScopeEntry, kMaxScopeEntries> scope{};
  int32_t scopeCount = 0;
  int32_t maxLocvars = 0;  // most local-variable entries live at once in the current word
};

// Set-up over a lexer that has read all its tokens. The record is large:
// keep it on the heap.
void startParser(Parser& p, const Lexer& lexer, std::string_view fileName);

// The kind of the token at the cursor, or kEndOfInput past the last one.
int32_t peekToken(const Parser& p);

// Moves to the next token when there is one and returns whether it moved.
bool advanceToken(Parser& p);

// The text of the current token for messages: its name or table text; a
// number shows its decimal value, the end of the tokens an empty text.
std::string currentTokenText(const Parser& p);

// The line that a parser diagnostic names: that of the current token, or of
// the last token once the tokens have run out.
int32_t parserLine(const Parser& p);

// The name of an identifier id.
std::string_view nameText(const Parser& p, int32_t id);
