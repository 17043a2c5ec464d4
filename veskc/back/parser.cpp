// The parser's walk over the token array: one cursor that only moves
// forward, with kEndOfInput standing for every position past the last token.
#include "parser.h"

void startParser(Parser& p, const Lexer& lexer, std::string_view fileName) {
  p.lexer = &lexer;
  p.fileName = fileName;
  p.userdefs.clear();
  p.userdefs.reserve(kMaxUserdefs);
  p.userdefCount = 0;
  p.cursor = 0;
  p.scopeCount = 0;
  p.maxLocvars = 0;
}

int32_t peekToken(const Parser& p) {
  return p.cursor < p.lexer->tokenCount ? p.lexer->tokens[p.cursor].kind : kEndOfInput;
}

bool advanceToken(Parser& p) {
  if (p.cursor >= p.lexer->tokenCount) return false;
  ++p.cursor;
  return true;
}

std::string currentTokenText(const Parser& p) {
  if (p.cursor < p.lexer->tokenCount && p.lexer->tokens[p.cursor].kind == kNumber)
    return std::to_string(p.lexer->tokens[p.cursor].value);
  return std::string(tokenText(*p.lexer, peekToken(p)));
}

// Without any token there is nothing to parse and so no diagnostic; the
// lexer's last line stands in then.
int32_t parserLine(const Parser& p) {
  const Lexer& lexer = *p.lexer;
  if (lexer.tokenCount == 0) return lexer.line;
  return lexer.tokens[p.cursor < lexer.tokenCount ? p.cursor : lexer.tokenCount - 1].line;
}

std::string_view nameText(const Parser& p, int32_t id) { return tokenText(*p.lexer, id); }
