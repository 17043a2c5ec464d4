// runParser, parseProgram and parseLocvarDecl. Every declaration takes a
// fresh Userdef record and leaves a Word entry in the scope table for good; a
// word may be declared any number of times but defined (given a body) only
// once.
#include "declarations.h"

#include "compile_error.h"
#include "diagnostic.h"
#include "expressions.h"
#include "scope_table.h"
#include "statements.h"

namespace {

constexpr int32_t kWordLevel = 0;
constexpr int32_t kParmLevel = 1;

bool isIdentifier(int32_t kind) { return kind >= kFirstIdentifierId; }

bool isDefined(const Parser& p, int32_t name) {
  for (int32_t k = 0; k < p.userdefCount; ++k)
    if (p.userdefs[k].name == name && p.userdefs[k].defined) return true;
  return false;
}

void expectToken(Parser& p, int32_t kind, ErrorCode error) {
  if (peekToken(p) != kind) raiseError(error);
  advanceToken(p);
}

// After one item of a comma-separated list: consumes the closing token
// (true) or the "," (false); anything else raises `error`.
bool atListEnd(Parser& p, int32_t closing, ErrorCode error) {
  int32_t kind = peekToken(p);
  if (kind != closing && kind != kComma) raiseError(error);
  advanceToken(p);
  return kind == closing;
}

// Inputs, then outputs, then at most one result; counts each class and
// enters the parameters into the scope table.
void declareParms(Parser& p, Userdef& u) {
  enum class Order { Inputs, Outputs, Result };
  Order order = Order::Inputs;
  for (int32_t k = 0; k < u.parmCount; ++k) {
    if (order == Order::Result) raiseError(kErrParmAfterResult);
    switch (u.parmKinds[k]) {
      case kI:
        if (order != Order::Inputs) raiseError(kErrInputAfterOutput);
        ++u.CntI;
        u.argCount = k + 1;
        break;
      case kO:
        order = Order::Outputs;
        ++u.CntO;
        u.argCount = k + 1;
        break;
      default:
        order = Order::Result;
        ++u.CntR;
        break;
    }
    addScopeEntry(p, u.parmNames[k], kParmLevel, ScopeClass::Parm);
  }
}

void parseBody(Parser& p, Userdef& u) {
  p.maxLocvars = 0;
  int32_t enter = newCodeBit(u, coenter);
  int32_t head = parseStatements(p, u, kParmLevel);
  if (head != kNoCodeBit)
    u.codeBits[enter].iFwd = head;
  else
    head = enter;
  appendToList(u, head, newCodeBit(u, coleave));
  u.codeBits[enter].v = p.maxLocvars;
  u.defined = true;
}

// Return type, name and parameter list into `u`.
void parseDeclHeader(Parser& p, Userdef& u) {
  int32_t type = peekToken(p);
  if (type != kInt && type != kVoid) raiseError(kErrExpectType);
  u.type = type;
  advanceToken(p);

  int32_t name = peekToken(p);
  if (!isIdentifier(name)) raiseError(kErrReservedDeclName, currentTokenText(p));
  u.name = name;
  if (isDefined(p, name)) raiseError(kErrAlreadyDefined, nameText(p, name));
  advanceToken(p);
  expectToken(p, kLeftParen, kErrExpectParen);

  if (peekToken(p) == kRightParen) {
    advanceToken(p);
    return;
  }
  for (;;) {
    int32_t kind = peekToken(p);
    if (kind != kI && kind != kO && kind != kR) raiseError(kErrExpectType);
    u.parmKinds[u.parmCount] = kind;
    advanceToken(p);
    int32_t parm = peekToken(p);
    if (!isIdentifier(parm)) raiseError(kErrReservedParmName, currentTokenText(p));
    u.parmNames[u.parmCount] = parm;
    advanceToken(p);
    ++u.parmCount;

    if (atListEnd(p, kRightParen, kErrExpectCommaOrParen)) return;
    if (u.parmCount == kMaxParms) raiseError(kErrTooManyParms);
  }
}

// One declaration, from its return type to its ";" or closing "}".
void parseWord(Parser& p) {
  // Unreachable in practice: the scope table fills long before.
  if (p.userdefCount == kMaxUserdefs) raiseError(kErrScopeFull);
  Userdef& u = p.userdefs.emplace_back();
  ++p.userdefCount;
  parseDeclHeader(p, u);
  addScopeEntry(p, u.name, kWordLevel, ScopeClass::Word);
  declareParms(p, u);
  if ((u.type == kInt) != (u.CntR != 0)) raiseError(kErrReturnTypeMismatch, nameText(p, u.name));

  int32_t kind = peekToken(p);
  if (kind == kLeftBrace) {
    advanceToken(p);
    parseBody(p, u);
  } else if (kind == kSemicolon) {
    advanceToken(p);
  } else {
    raiseError(kErrExpectBrace);
  }
  popScope(p, kParmLevel);
}

}  // namespace

bool runParser(Parser& p) {
  try {
    parseProgram(p);
  } catch (const CCLError& error) {
    reportDiagnostic(Stage::Parser, p.fileName, parserLine(p), error);
    return false;
  }
  return true;
}

void parseProgram(Parser& p) {
  for (;;) {
    int32_t kind = peekToken(p);
    if (kind == kEndOfInput) return;
    if (kind == kExtern) {
      advanceToken(p);
    } else if (kind != kInt && kind != kVoid) {
      raiseError(kErrDeclarationExpected);
    }
    parseWord(p);
  }
}

void parseLocvarDecl(Parser& p, Userdef& u, int32_t& head, int32_t level) {
  advanceToken(p);  // int
  for (;;) {
    // Whatever token stands here is taken as the name.
    int32_t name = peekToken(p);
    addScopeEntry(p, name, level, ScopeClass::Locvar);
    advanceToken(p);

    if (peekToken(p) == kAssign) {
      advanceToken(p);
      int32_t let = newCodeBit(u, colet);
      int32_t target = newCodeBit(u, coloadlocvar);
      u.codeBits[target].op = name;
      u.codeBits[target].v = locvarOrdinal(p, name);
      int32_t value = parseExpression(p, u, level, false, true);
      setV0(u, let, target);
      setV1(u, let, value);
      appendOrStartList(u, head, let);
    }

    if (atListEnd(p, kSemicolon, kErrExpectCommaOrSemicolon)) return;
  }
}
