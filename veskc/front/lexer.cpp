// nextToken and its helpers: white space and the comments that macro
// expansion can create, punctuation by table order, numbers in 32 bits with
// wrap-around, reserved words and identifiers.
#include "lexer.h"

#include "char_class.h"
#include "compile_error.h"
#include "diagnostic.h"
#include "token_table.h"

// Only the counts are reset, not the token and identifier arrays. Entries beyond tokenCount and
// identifierCount may be left over from an earlier run, and every reader stops at the counts.
void startLexer(Lexer& lexer, std::string_view text, std::string_view fileName) {
  lexer.text = text.data();
  lexer.length = static_cast<uint32_t>(text.size());
  lexer.line = 1;
  lexer.position = 0;
  lexer.fileName = fileName;
  lexer.tokenCount = 0;
  lexer.identifierCount = 0;
}

namespace {

// The unread remainder of the text. This relies on position never exceeding length, which every
// scan below keeps.
std::string_view rest(const Lexer& lexer) {
  return {lexer.text + lexer.position, lexer.length - lexer.position};
}

// Returns whether anything was passed, so that nextToken can alternate this scan with skipComment
// until neither moves.
bool skipWhiteSpace(Lexer& lexer) {
  uint32_t start = lexer.position;
  while (lexer.position < lexer.length) {
    char c = lexer.text[lexer.position];
    if (c == '\n')
      ++lexer.line;
    else if (c != ' ' && c != '\t' && c != '\r')
      break;
    ++lexer.position;
  }
  return lexer.position != start;
}

// A block comment whose end is missing is error 1, reported on the line of
// the last character of the text (the scan stops one short of the end).
bool skipComment(Lexer& lexer) {
  std::string_view text = rest(lexer);
  if (text.starts_with("//")) {
    size_t feed = text.find('\n', 2);
    if (feed == std::string_view::npos) {
      lexer.position = lexer.length;
    } else {
      lexer.position += static_cast<uint32_t>(feed + 1);
      ++lexer.line;
    }
    return true;
  }
  if (!text.starts_with("/*")) return false;
  lexer.position += 2;
  for (;;) {
    if (lexer.length - lexer.position < 2) raiseError(kErrUnclosedComment);
    if (rest(lexer).starts_with("*/")) break;
    if (lexer.text[lexer.position] == '\n') ++lexer.line;
    ++lexer.position;
  }
  lexer.position += 2;
  return true;
}

}  // namespace

bool nextToken(Lexer& lexer) {
  while (skipWhiteSpace(lexer) || skipComment(lexer)) {
  }
  if (lexer.position == lexer.length) return false;
  // The limit is checked before a slot is taken. The 1000th token fills the last slot, and a
  // 1001st raises the error.
  if (lexer.tokenCount == kMaxTokens) raiseError(kErrTooManyTokens);
  Token& token = lexer.tokens[lexer.tokenCount++];
  token = Token{0, 0, lexer.line};

  if (const TokenRow* row = matchPunctuation(rest(lexer))) {
    token.kind = row->kind;
    lexer.position += static_cast<uint32_t>(row->text.size());
    return true;
  }
  char c = lexer.text[lexer.position];
  if (isDigit(c)) {
    // Digits accumulate in unsigned 32-bit arithmetic, which wraps. "4294967296" becomes 0, and
    // "4294967295" becomes 0xFFFFFFFF, which is stored as -1 after the cast.
    uint32_t value = 0;
    while (lexer.position < lexer.length && isDigit(lexer.text[lexer.position]))
      value = value * 10 + static_cast<uint32_t>(lexer.text[lexer.position++] - '0');
    token.kind = kNumber;
    token.value = static_cast<int32_t>(value);
    return true;
  }
  if (!isLetter(c)) raiseError(kErrInvalidCharacter, std::string_view(&c, 1));
  uint32_t start = lexer.position;
  while (lexer.position < lexer.length && isLetterOrDigit(lexer.text[lexer.position]))
    ++lexer.position;
  std::string_view word(lexer.text + start, lexer.position - start);
  const TokenRow* reserved = findReservedWord(word);
  // Reserved words are tried first, so a word such as "if" never receives an identifier id.
  token.kind = reserved ? reserved->kind : lookupIdentifier(lexer, word);
  return true;
}

// A linear search in order of first appearance. The first new name gets 65536 and the second
// 65537. A full table raises an error only for a new name, so names already present are still
// found.
int32_t lookupIdentifier(Lexer& lexer, std::string_view name) {
  for (int32_t i = 0; i < lexer.identifierCount; ++i)
    if (lexer.identifiers[i].name == name) return lexer.identifiers[i].id;
  if (lexer.identifierCount == kMaxIdentifiers) raiseError(kErrTooManyIdentifiers);
  Identifier& entry = lexer.identifiers[lexer.identifierCount];
  entry.name = name;
  entry.id = kFirstIdentifierId + lexer.identifierCount++;
  return entry.id;
}

std::string_view tokenText(const Lexer& lexer, int32_t kind) {
  // An id in range maps back by subtracting kFirstIdentifierId; for example, 65537 gives
  // identifiers[1].
  if (kind >= kFirstIdentifierId && kind < kFirstIdentifierId + lexer.identifierCount)
    return lexer.identifiers[kind - kFirstIdentifierId].name;
  return tableText(kind);
}

bool tokenize(Lexer& lexer) {
  try {
    while (nextToken(lexer)) {
    }
  } catch (const CCLError& error) {
    // The reported line is the one where scanning stopped, so an unclosed block comment is
    // reported on the text's last line.
    reportDiagnostic(Stage::Lexer, lexer.fileName, lexer.line, error);
    return false;
  }
  return true;
}
