// The operator-precedence expression parser. Operand 1 is the first primary;
// each pending operator carries its right operand. An incoming operator
// reduces only pending operators of a strictly higher level, so operators of
// one level group to the right: a - b - c is a - (b - c). A conditional
// parses its middle and last operands as whole nested expressions and then
// waits, like an operator of level 12, for its condition to be completed.
#include "expressions.h"

#include <array>

#include "compile_error.h"
#include "scope_table.h"

namespace {

constexpr int32_t kQuestionLevel = 12;

int32_t parsePrimary(Parser& p, Userdef& u, int32_t level);
int32_t parseCall(Parser& p, Userdef& u, int32_t level);
void checkValue(const Parser& p, const Userdef& u, int32_t bit);
void checkAssign(const Userdef& u, int32_t bit);

struct PendingOp {
  int32_t kind = co0;
  int32_t quest = kNoCodeBit;  // the coquest code bit of a conditional
};

// Operands 1 to kMaxPendingOps + 1 and their pending operators, both indexed
// from 1 as in the description: entry k's right operand is operand k.
struct OperatorStack {
  std::array<int32_t, kMaxPendingOps + 2> operands{};
  std::array<PendingOp, kMaxPendingOps + 2> pending{};
  int32_t k = 1;
};

int32_t infixKind(int32_t token) {
  switch (token) {
    case kNotEqual: return coneq;
    case kEqual: return coeq;
    case kLessEqual: return coleq;
    case kLess: return coless;
    case kGreaterEqual: return cogeq;
    case kGreater: return cogreater;
    case kOrOr: return color;
    case kAndAnd: return coland;
    case kPlus: return coadd;
    case kMinus: return cosub;
    case kStar: return comul;
    case kSlash: return codiv;
    case kBar: return coor;
    case kAmpersand: return coand;
    case kComma: return cocamma;
    case kAssign: return colet;
    default: return co0;
  }
}

int32_t prefixKind(int32_t token) {
  switch (token) {
    case kPlus: return coplus;
    case kMinus: return cominus;
    case kBang: return colnot;
    case kTilde: return conot;
    default: return co0;
  }
}

bool isUnsupported(int32_t token) {
  return token == kIncrement || token == kDecrement || token == kCaret;
}

void reduceTop(const Parser& p, Userdef& u, OperatorStack& s) {
  const PendingOp& top = s.pending[s.k];
  int32_t left = s.operands[s.k - 1];
  if (top.quest != kNoCodeBit) {
    setV0(u, top.quest, left);
    checkValue(p, u, left);
    s.operands[s.k - 1] = top.quest;
  } else {
    int32_t bit = newCodeBit(u, top.kind);
    int32_t right = s.operands[s.k];
    setV0(u, bit, left);
    checkValue(p, u, left);
    setV1(u, bit, right);
    checkValue(p, u, right);
    checkAssign(u, bit);
    s.operands[s.k - 1] = bit;
  }
  --s.k;
}

void reduceAbove(const Parser& p, Userdef& u, OperatorStack& s, int32_t level) {
  while (s.k > 1 && precedence(s.pending[s.k].kind) > level) reduceTop(p, u, s);
}

void push(OperatorStack& s, PendingOp op, int32_t right) {
  ++s.k;
  s.pending[s.k] = op;
  s.operands[s.k] = right;
}

// "?" middle ":" last, the condition being the operand on top of `s`.
void parseConditional(Parser& p, Userdef& u, int32_t level, OperatorStack& s) {
  advanceToken(p);
  reduceAbove(p, u, s, kQuestionLevel);
  int32_t quest = newCodeBit(u, coquest);
  int32_t middle = parseExpression(p, u, level, true, true);
  if (peekToken(p) != kColon) raiseError(kErrExpectColon, currentTokenText(p));
  advanceToken(p);
  int32_t last = parseExpression(p, u, level, false, true);
  setV1(u, quest, middle);
  setV2(u, quest, last);
  push(s, PendingOp{coquest, quest}, kNoCodeBit);
}

// A code bit that names a parameter or local variable. A load is made after
// the cursor has passed the name, an O argument's reference before, so a
// 301st code bit names the line of the token after a loaded name but the line
// of the referenced name itself.
int32_t makeNamed(Userdef& u, int32_t kind, int32_t name, int32_t ordinal) {
  int32_t bit = newCodeBit(u, kind);
  u.codeBits[bit].op = name;
  u.codeBits[bit].v = ordinal;
  return bit;
}

}  // namespace

int32_t parseExpression(Parser& p, Userdef& u, int32_t level, bool allowComma, bool needValue) {
  OperatorStack s;
  s.operands[1] = parsePrimary(p, u, level);
  for (;;) {
    int32_t token = peekToken(p);
    int32_t kind = infixKind(token);
    if (kind != co0) {
      if (kind == cocamma && !allowComma) break;
      if (s.k == kMaxPendingOps + 1) raiseError(kErrTooComplex);
      advanceToken(p);
      int32_t right = parsePrimary(p, u, level);
      reduceAbove(p, u, s, precedence(kind));
      push(s, PendingOp{kind, kNoCodeBit}, right);
    } else if (isUnsupported(token)) {
      raiseError(kErrUnsupportedOperator, currentTokenText(p));
    } else if (token == kQuestion) {
      if (s.k == kMaxPendingOps + 1) raiseError(kErrTooComplex);
      parseConditional(p, u, level, s);
    } else {
      break;
    }
  }
  while (s.k > 1) reduceTop(p, u, s);
  if (needValue) checkValue(p, u, s.operands[1]);
  return s.operands[1];
}

namespace {

// A primary with its prefix operators.
int32_t parsePrimary(Parser& p, Userdef& u, int32_t level) {
  int32_t token = peekToken(p);
  if (token == kIncrement || token == kDecrement)
    raiseError(kErrUnsupportedOperator, currentTokenText(p));

  if (int32_t kind = prefixKind(token); kind != co0) {
    int32_t bit = newCodeBit(u, kind);
    advanceToken(p);
    setV0(u, bit, parsePrimary(p, u, level));
    return bit;
  }
  if (token == kLeftParen) {
    advanceToken(p);
    int32_t inner = parseExpression(p, u, level, true, true);
    if (peekToken(p) != kRightParen) raiseError(kErrExpectCloseParen);
    advanceToken(p);
    return inner;
  }
  if (token == kNumber) {
    int32_t bit = newCodeBit(u, coloadint);
    u.codeBits[bit].v = p.lexer->tokens[p.cursor].value;
    advanceToken(p);
    return bit;
  }
  if (token >= kFirstIdentifierId) {
    const ScopeEntry* entry = findScopeEntry(p, token);
    if (entry == nullptr) raiseError(kErrUndefinedName, nameText(p, token));
    switch (entry->scopeClass) {
      case ScopeClass::Parm:
        advanceToken(p);
        return makeNamed(u, coloadparm, token, parmOrdinal(p, token));
      case ScopeClass::Locvar:
        advanceToken(p);
        return makeNamed(u, coloadlocvar, token, locvarOrdinal(p, token));
      case ScopeClass::Word: return parseCall(p, u, level);
    }
  }
  raiseError(kErrNotExpression, currentTokenText(p));
}

// A call of the word whose name is at the cursor: exactly argCount
// arguments, an expression for each I parameter and "&variable" for each O.
int32_t parseCall(Parser& p, Userdef& u, int32_t level) {
  int32_t name = peekToken(p);
  advanceToken(p);
  if (peekToken(p) != kLeftParen) raiseError(kErrExpectCallParen);
  advanceToken(p);

  int32_t call = newCodeBit(u, cofunc);
  u.codeBits[call].op = name;
  const Userdef& word = *findUserdef(p, name);
  int32_t expected = word.argCount;
  int32_t j = 0;
  int32_t previous = kNoCodeBit;
  while (peekToken(p) != kRightParen) {
    int32_t parm = newCodeBit(u, coparm);
    if (previous == kNoCodeBit)
      u.codeBits[call].iV0 = parm;
    else
      u.codeBits[previous].iFwd = parm;
    previous = parm;

    int32_t parmKind = j < expected ? word.parmKinds[j] : -1;
    if (parmKind == kI) {
      setV0(u, parm, parseExpression(p, u, level, false, true));
    } else if (parmKind == kO) {
      if (peekToken(p) != kAmpersand) raiseError(kErrExpectAmpersand);
      advanceToken(p);
      int32_t target = peekToken(p);
      const ScopeEntry* entry = findScopeEntry(p, target);
      if (entry == nullptr) raiseError(kErrUnknownOutputTarget);
      if (entry->scopeClass == ScopeClass::Word) raiseError(kErrNotExpression, currentTokenText(p));
      bool isParm = entry->scopeClass == ScopeClass::Parm;
      setV0(u, parm,
            makeNamed(u, isParm ? corefparm : coreflocvar, target,
                      isParm ? parmOrdinal(p, target) : locvarOrdinal(p, target)));
      advanceToken(p);
    }
    ++j;
    if (j == expected) {
      if (peekToken(p) == kComma) raiseError(kErrTooManyArguments);
    } else {
      if (peekToken(p) != kComma) raiseError(kErrExpectArgComma);
      advanceToken(p);
    }
  }
  if (j != expected) raiseError(kErrTooFewArguments);
  advanceToken(p);
  return call;
}

// Raises kErrNeedsValue unless `bit` yields a value.
void checkValue(const Parser& p, const Userdef& u, int32_t bit) {
  if (bit != kNoCodeBit) {
    const CodeBit& b = u.codeBits[bit];
    if (b.co == cofunc) {
      const Userdef* word = findUserdef(p, b.op);
      if (word != nullptr && word->CntR != 0) return;
    } else if (isVariableLoad(b.co) || b.co == coloadint || isOperator(b.co)) {
      return;
    }
  }
  raiseError(kErrNeedsValue);
}

// Raises kErrAssignNeedsVariable (or kErrAssignWithoutTarget) when `bit` is
// an assignment to something other than a parameter or local variable.
void checkAssign(const Userdef& u, int32_t bit) {
  const CodeBit& b = u.codeBits[bit];
  if (b.co != colet) return;
  if (b.iV0 == kNoCodeBit) raiseError(kErrAssignWithoutTarget);
  if (!isVariableLoad(u.codeBits[b.iV0].co)) raiseError(kErrAssignNeedsVariable);
}

}  // namespace

int32_t precedence(int32_t kind) {
  switch (kind) {
    case coplus:
    case cominus:
    case colnot:
    case conot: return 17;
    case comul:
    case codiv: return 16;
    case coadd:
    case cosub:
    case coor:
    case coand:
    case coxor: return 15;
    case coneq:
    case coeq:
    case coleq:
    case coless:
    case cogeq:
    case cogreater: return 14;
    case color:
    case coland: return 13;
    case coquest:
    case cocolon: return kQuestionLevel;
    case colet: return 11;
    case cocamma: return 10;
    default: return 0;
  }
}
