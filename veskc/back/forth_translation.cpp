// One translation per code-bit kind. "push" and "pop" below keep the
// StackModel's temporaries equal to the values the written code leaves
// above the local-variable slots, so that every copy and store finds its
// variable. "||" and "&&" evaluate their right operand only inside an
// IF ... THEN, and both leave 1 or 0, as their folded forms do.
#include "forth_translation.h"

#include <array>
#include <string>

#include "compile_error.h"
#include "scope_table.h"
#include "stack_words.h"

namespace {

struct Translation {
  ForthWriter& w;
  const Parser& p;
  const Userdef& u;
  StackModel& m;

  const CodeBit& bit(int32_t index) const { return u.codeBits[index]; }
  void push() const { ++m.temps; }
  void pop() const { --m.temps; }

  // Translates an operand list; it leaves one value when needValue is set.
  void operand(int32_t head, bool needValue) const { generateList(w, p, m, u, head, needValue); }

  // A value nobody needs is dropped again.
  void dropUnlessNeeded(bool needValue) const {
    if (needValue) return;
    emit(w, "DROP ");
    pop();
  }

  int32_t parmOrLocvarDepth(bool parameter, int32_t ordinal) const {
    return parameter ? parmDepth(m, ordinal) : locvarDepth(m, ordinal);
  }

  // Stores the value on top into a parameter or local variable and pops it;
  // the target's depth counts that value.
  void store(bool parameter, int32_t ordinal) const {
    emitPoke(w, parmOrLocvarDepth(parameter, ordinal) - 1);
    pop();
  }
};

// The Forth word that finishes an infix operator, or nullptr.
const char* infixWord(int32_t kind) {
  switch (kind) {
    case coneq: return "= NOT ";
    case coeq: return "= ";
    case coleq: return "< NOT ";
    case coless: return "> ";  // the host's ">" is true when the left value is the smaller
    case cogeq: return "> NOT ";
    case cogreater: return "< ";
    case color: return "OR THEN NOT NOT ";
    case coland: return "NOT NOT AND THEN ";
    case coadd: return "+ ";
    case cosub: return "- ";
    case comul: return "* ";
    case codiv: return "/ ";
    case coor: return "OR ";
    case coand: return "AND ";
    case coxor: return "^ ";
    case cocamma: return "";
    default: return nullptr;
  }
}

void loadConstant(const Translation& t, int32_t value, bool needValue) {
  if (value >= 0)
    emit(t.w, "%d ", value);
  else  // the negation wraps: the most negative value stays itself
    emit(t.w, "0 %d - ", static_cast<int32_t>(0u - static_cast<uint32_t>(value)));
  t.push();
  t.dropUnlessNeeded(needValue);
}

void loadVariable(const Translation& t, int32_t depth, bool needValue) {
  emitPick(t.w, depth);
  t.push();
  t.dropUnlessNeeded(needValue);
}

void prefix(const Translation& t, const CodeBit& b, bool needValue) {
  if (b.co == conot || b.co == cominus) {
    emit(t.w, "0 ");
    t.push();
  }
  t.operand(b.iV0, true);
  if (b.co == colnot) {
    emit(t.w, "NOT ");
  } else if (b.co == conot) {
    emit(t.w, "- 1 - ");
    t.pop();
  } else if (b.co == cominus) {
    emit(t.w, "- ");
    t.pop();
  }
  t.dropUnlessNeeded(needValue);
}

void infix(const Translation& t, const CodeBit& b, bool needValue) {
  t.operand(b.iV0, true);
  if (b.co == color) {
    emit(t.w, "DUP NOT IF ");
  } else if (b.co == coland) {
    emit(t.w, "NOT NOT DUP IF ");
  } else if (b.co == cocamma) {
    emit(t.w, "DROP ");
    t.pop();
  }
  t.operand(b.iV1, true);
  const char* word = infixWord(b.co);
  if (word == nullptr) raiseError(kErrNoForthWord);
  if (b.co != cocamma) {
    emit(t.w, "%s", word);
    t.pop();
  }
  t.dropUnlessNeeded(needValue);
}

// An assignment used as a value copies the variable back after the store.
void assign(const Translation& t, const CodeBit& b, bool needValue) {
  t.operand(b.iV1, true);
  const CodeBit* target = b.iV0 == kNoCodeBit ? nullptr : &t.bit(b.iV0);
  if (target == nullptr || !isVariableLoad(target->co)) raiseError(kErrAssignTarget);
  bool parameter = target->co == coloadparm;
  t.store(parameter, target->v);
  if (!needValue) return;
  emitPick(t.w, t.parmOrLocvarDepth(parameter, target->v));
  t.push();
}

// One branch of a conditional or an if, indented one level.
void branch(const Translation& t, int32_t head, bool needValue) {
  indentIn(t.w);
  t.operand(head, needValue);
  indentOut(t.w);
  if (needValue) t.pop();
}

// The condition, which IF consumes.
void openIf(const Translation& t, int32_t condition) {
  t.operand(condition, true);
  emit(t.w, "IF \n");
  t.pop();
}

void conditional(const Translation& t, const CodeBit& b, bool needValue) {
  openIf(t, b.iV0);
  if (b.iV1 != kNoCodeBit) branch(t, b.iV1, needValue);
  if (b.iV2 != kNoCodeBit) {
    if (b.iV1 == kNoCodeBit) raiseError(kErrConditionalMiddle);
    emit(t.w, "ELSE \n");
    branch(t, b.iV2, needValue);
  }
  emit(t.w, "THEN \n");
  if (needValue) t.push();
}

void ifStatement(const Translation& t, const CodeBit& b, bool needValue) {
  openIf(t, b.iV0);
  if (b.iV1 != kNoCodeBit) branch(t, b.iV1, false);
  if (b.iV2 != kNoCodeBit) {
    emit(t.w, "ELSE \n");
    branch(t, b.iV2, false);
  }
  emit(t.w, "THEN \n");
  if (needValue) raiseError(kErrIfAsValue);
}

// The arguments go on the stack in order; the word replaces its inputs by
// its outputs and result, and the outputs are stored into their targets from
// the last to the first, each brought above the result first when there is
// one.
void call(const Translation& t, const CodeBit& b, bool needValue) {
  const Userdef* callee = findUserdef(t.p, b.op);
  if (callee == nullptr) raiseError(kErrNoTranslation, codeBitName(b.co));
  int32_t argument = b.iV0;
  ++t.w.callDepth;
  for (int32_t k = 0; k < callee->CntI && argument != kNoCodeBit; ++k) {
    t.operand(t.bit(argument).iV0, true);
    argument = t.bit(argument).iFwd;
  }
  --t.w.callDepth;
  emit(t.w, "%s ", std::string(nameText(t.p, b.op)).c_str());
  t.m.temps += callee->CntR + callee->CntO - callee->CntI;

  std::array<int32_t, kMaxParms> targets{};
  int32_t targetCount = 0;
  for (; targetCount < callee->CntO && argument != kNoCodeBit; ++targetCount) {
    targets[targetCount] = t.bit(argument).iV0;
    argument = t.bit(argument).iFwd;
  }
  for (int32_t k = targetCount - 1; k >= 0; --k) {
    if (callee->CntR != 0) emit(t.w, "SWAP ");
    const CodeBit* into = targets[k] == kNoCodeBit ? nullptr : &t.bit(targets[k]);
    if (into == nullptr || !isReference(into->co)) raiseError(kErrOutputTarget);
    t.store(into->co == corefparm, into->v);
  }
  if (needValue && callee->CntR == 0) raiseError(kErrCallWithoutResult);
  if (!needValue && callee->CntR != 0) {
    emit(t.w, "DROP ");
    t.pop();
  }
  emit(t.w, "\n");
}

void translate(const Translation& t, const CodeBit& b, bool needValue) {
  switch (b.co) {
    case coloadint: return loadConstant(t, b.v, needValue);
    case coloadparm: return loadVariable(t, parmDepth(t.m, b.v), needValue);
    case coloadlocvar: return loadVariable(t, locvarDepth(t.m, b.v), needValue);
    case colnot:
    case conot:
    case cominus:
    case coplus: return prefix(t, b, needValue);
    case colet: return assign(t, b, needValue);
    case coquest: return conditional(t, b, needValue);
    case coif: return ifStatement(t, b, needValue);
    case cothru: return t.operand(b.iV0, false);
    case cothrurv: return t.operand(b.iV0, needValue);
    case cofunc: return call(t, b, needValue);
    default:
      if (isInfix(b.co)) return infix(t, b, needValue);
      raiseError(kErrNoTranslation, codeBitName(b.co));
  }
}

}  // namespace

bool generateList(ForthWriter& w, const Parser& p, StackModel& m, const Userdef& u, int32_t head,
                  bool needValue) {
  const Translation t{w, p, u, m};
  bool first = true;
  for (int32_t n = head; n != kNoCodeBit; n = u.codeBits[n].iFwd) {
    const CodeBit& b = u.codeBits[n];
    if (b.co == coleave) return true;
    translate(t, b, first && needValue);
    first = false;
  }
  return false;
}
