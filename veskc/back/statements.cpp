// Statements: nested blocks, local declarations, if/else and expression
// statements. Each block's locals leave the scope table at its "}".
#include "statements.h"

#include "compile_error.h"
#include "declarations.h"
#include "expressions.h"
#include "scope_table.h"

namespace {

// Consumes "{" and the block behind it; the block's list, or kNoCodeBit.
int32_t parseBranch(Parser& p, Userdef& u, int32_t level) {
  if (peekToken(p) != kLeftBrace) raiseError(kErrExpectBrace);
  advanceToken(p);
  return parseStatements(p, u, level + 1);
}

// if "(" condition ")" "{" ... "}" [ else "{" ... "}" ]; braces are required.
int32_t parseIf(Parser& p, Userdef& u, int32_t level) {
  advanceToken(p);
  if (peekToken(p) != kLeftParen) raiseError(kErrExpectIfParen);
  advanceToken(p);
  int32_t branch = newCodeBit(u, coif);
  setV0(u, branch, parseExpression(p, u, level, false, true));
  if (peekToken(p) != kRightParen) raiseError(kErrExpectIfClose);
  advanceToken(p);
  setV1(u, branch, parseBranch(p, u, level));
  if (peekToken(p) == kElse) {
    advanceToken(p);
    setV2(u, branch, parseBranch(p, u, level));
  }
  return branch;
}

}  // namespace

int32_t parseStatements(Parser& p, Userdef& u, int32_t level) {
  int32_t head = kNoCodeBit;
  for (;;) {
    switch (peekToken(p)) {
      case kRightBrace:
        advanceToken(p);
        popScope(p, level);
        return head;
      case kLeftBrace:
        advanceToken(p);
        appendOrStartList(u, head, parseStatements(p, u, level + 1));
        break;
      case kInt: parseLocvarDecl(p, u, head, level); break;
      case kIf: appendOrStartList(u, head, parseIf(p, u, level)); break;
      default:
        appendOrStartList(u, head, parseExpression(p, u, level, true, false));
        if (peekToken(p) != kSemicolon) raiseError(kErrExpectSemicolon);
        advanceToken(p);
        break;
    }
  }
}
