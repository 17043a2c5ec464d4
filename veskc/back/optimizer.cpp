// Constant folding. A prefix "-" or "+" is never folded itself and nothing
// below it is visited, but over a literal it counts as a constant for the
// code bit above. Folding never drops a call or an assignment that would
// otherwise run: "x, 5" folds to 5 only when x calls no word and assigns
// nothing, and "x || 5" with x not constant is left alone (its value is 1 or
// 0, not x).
#include "optimizer.h"

#include <optional>

#include "compile_error.h"
#include "diagnostic.h"

namespace {

void optimizeList(Userdef& u, int32_t head);
std::optional<int32_t> constantValue(const Userdef& u, int32_t bit);

// Arithmetic wraps in 32 bits, as the generated Forth does.
int32_t wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

int32_t truth(bool value) { return value ? 1 : 0; }

// Whether evaluating `bit` as it now stands calls a word or assigns. A folded
// constant runs nothing; a resolved conditional runs only its chosen operand.
bool hasEffect(const Userdef& u, int32_t bit) {
  if (bit == kNoCodeBit) return false;
  const CodeBit& b = u.codeBits[bit];
  switch (b.co) {
    case cofunc:
    case colet: return true;
    case coloadint: return false;
    case cothrurv: return hasEffect(u, b.iV0);
    default: return hasEffect(u, b.iV0) || hasEffect(u, b.iV1) || hasEffect(u, b.iV2);
  }
}

int32_t foldBoth(int32_t kind, int32_t l, int32_t r) {
  switch (kind) {
    case coneq: return truth(l != r);
    case coeq: return truth(l == r);
    case coleq: return truth(l <= r);
    case coless: return truth(l < r);
    case cogeq: return truth(l >= r);
    case cogreater: return truth(l > r);
    case color: return truth(l != 0 || r != 0);
    case coland: return truth(l != 0 && r != 0);
    case coadd: return wrap(int64_t{l} + r);
    case cosub: return wrap(int64_t{l} - r);
    case comul: return wrap(int64_t{l} * r);
    case codiv:
      if (r == 0) raiseError(kErrDivideByZero);
      return wrap(int64_t{l} / r);  // the most negative value / -1 wraps to itself
    case coor: return l | r;
    case coand: return l & r;
    case coxor: return l ^ r;
    default: return 0;  // cocamma never gets here: a constant right side folds first
  }
}

void becomeConstant(CodeBit& b, int32_t value) {
  b.co = coloadint;
  b.v = value;
}

void optimizeInfix(Userdef& u, CodeBit& b) {
  optimizeList(u, b.iV0);
  optimizeList(u, b.iV1);
  std::optional<int32_t> l = constantValue(u, b.iV0);
  std::optional<int32_t> r = constantValue(u, b.iV1);
  if (r && b.co == cocamma) {
    if (!hasEffect(u, b.iV0)) becomeConstant(b, *r);
  } else if (l && r) {
    becomeConstant(b, foldBoth(b.co, *l, *r));
  } else if (l) {
    if (b.co == color && *l != 0)
      becomeConstant(b, 1);
    else if (b.co == coland && *l == 0)
      becomeConstant(b, 0);
  }
}

// A constant condition picks its branch; when that branch is absent the
// condition stays in iV0 and is all that remains.
void optimizeChoice(Userdef& u, CodeBit& b) {
  optimizeList(u, b.iV0);
  optimizeList(u, b.iV1);
  optimizeList(u, b.iV2);
  std::optional<int32_t> condition = constantValue(u, b.iV0);
  if (!condition) return;
  b.co = b.co == coif ? cothru : cothrurv;
  int32_t chosen = *condition != 0 ? b.iV1 : b.iV2;
  if (chosen != kNoCodeBit) b.iV0 = chosen;
}

void optimizeBit(Userdef& u, CodeBit& b) {
  switch (b.co) {
    case coif:
    case coquest: optimizeChoice(u, b); break;
    case coparm:
    case cofunc: optimizeList(u, b.iV0); break;
    case colet: optimizeList(u, b.iV1); break;
    case colnot:
    case conot:
      optimizeList(u, b.iV0);
      if (std::optional<int32_t> c = constantValue(u, b.iV0))
        becomeConstant(b, b.co == colnot ? truth(*c == 0) : ~*c);
      break;
    default:
      if (isInfix(b.co)) optimizeInfix(u, b);
      break;
  }
}

// Optimizes every code bit of the list starting at `head`.
void optimizeList(Userdef& u, int32_t head) {
  for (int32_t n = head; n != kNoCodeBit; n = u.codeBits[n].iFwd) optimizeBit(u, u.codeBits[n]);
}

// The value of a code bit that counts as a constant: a coloadint, or a
// prefix "-" or "+" directly over one.
std::optional<int32_t> constantValue(const Userdef& u, int32_t bit) {
  if (bit == kNoCodeBit) return std::nullopt;
  const CodeBit& b = u.codeBits[bit];
  if (b.co == coloadint) return b.v;
  if ((b.co == cominus || b.co == coplus) && b.iV0 != kNoCodeBit &&
      u.codeBits[b.iV0].co == coloadint) {
    int32_t v = u.codeBits[b.iV0].v;
    return b.co == cominus ? wrap(-int64_t{v}) : v;
  }
  return std::nullopt;
}

}  // namespace

bool runOptimizer(Parser& p) {
  try {
    optimizeProgram(p);
  } catch (const CCLError& error) {
    reportDiagnostic(Stage::Optimizer, p.fileName, 0, error);
    return false;
  }
  return true;
}

void optimizeProgram(Parser& p) {
  for (int32_t k = 0; k < p.userdefCount; ++k) {
    Userdef& u = p.userdefs[k];
    if (u.defined && u.codeBitCount > 0 && u.codeBits[0].co == coenter)
      optimizeList(u, u.codeBits[0].iFwd);
  }
}
