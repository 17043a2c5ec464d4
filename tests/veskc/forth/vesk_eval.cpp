// The evaluator walks the tree directly; each call of a defined word gets a
// frame with its parameters by ordinal and its local slots.
#include "vesk_eval.h"

#include <algorithm>
#include <string>

namespace {

// Keeps the low 32 bits through an unsigned cast, e.g. 2147483647 + 3 = 2147483650 becomes
// -2147483646.
int32_t wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
int32_t truth(bool value) { return value ? 1 : 0; }

// Thrown from any depth of recursion to abandon the whole evaluation at once.
struct TooManyCalls {};

struct Frame {
  const Word* word = nullptr;
  std::vector<int32_t> parms;       // by ordinal
  std::vector<int32_t> slots;       // local-variable slots
  // Names in declaration order; a local's slot is its position here. `slots` never shrinks, so a
  // later block reuses an earlier block's slot with its old value.
  std::vector<std::string> locals;  // live locals; a local's slot is its index
};

class Evaluator {
 public:
  Evaluator(const Program& program, int maxCalls) : program_(program), callsLeft_(maxCalls) {}

  // When the call limit is hit, `finished` stays false but `shown` still holds what was shown
  // before the stop.
  Evaluation run() {
    Evaluation result;
    try {
      call(*program_.find("main"), {});
      result.finished = true;
    } catch (const TooManyCalls&) {
    }
    result.shown = std::move(shown_);
    return result;
  }

 private:
  const Program& program_;
  int callsLeft_;
  std::vector<int32_t> shown_;

  int32_t& variable(Frame& f, const std::string& name) {
    // Searching from the newest local backwards lets the innermost declaration shadow outer ones;
    // only then are parameters tried.
    auto local = std::find(f.locals.rbegin(), f.locals.rend(), name);
    // The reverse iterator is turned back into a forward index: rend() - local - 1 is the position
    // of the match in `locals`.
    if (local != f.locals.rend()) return f.slots[static_cast<size_t>(f.locals.rend() - local - 1)];
    for (size_t k = 0; k < f.word->parms.size(); ++k)
      if (f.word->parms[k].name == name) return f.parms[k];
    throw std::string("no variable " + name);
  }

  // Runs `word` on its inputs; returns its O results and then its result.
  std::vector<int32_t> call(const Word& word, const std::vector<int32_t>& inputs) {
    // Calls of `show` count against the limit as well.
    if (--callsLeft_ < 0) throw TooManyCalls{};
    // The only undefined word is `show`, which records its first input and returns no results.
    if (!word.defined) {
      shown_.push_back(inputs.at(0));
      return {};
    }
    Frame f;
    f.word = &word;
    f.parms = inputs;
    f.parms.resize(word.parms.size(), 0);
    statements(f, word.body);
    // Everything after the inputs is returned: the O results in order, then R last when the word
    // has one.
    return std::vector<int32_t>(f.parms.begin() + word.inputCount(), f.parms.end());
  }

  void statements(Frame& f, const std::vector<Stmt>& body) {
    size_t live = f.locals.size();
    for (const Stmt& s : body) statement(f, s);
    // Names declared in the block go out of scope, but their slots and values remain for reuse.
    f.locals.resize(live);
  }

  void statement(Frame& f, const Stmt& s) {
    switch (s.kind) {
      case StmtKind::Declare:
        for (const Declarator& d : s.declarators) {
          f.locals.push_back(d.name);
          // A new slot is added only when more locals are live than ever before; otherwise the
          // declaration reuses an existing slot and keeps its value unless it is given one.
          if (f.slots.size() < f.locals.size()) f.slots.push_back(0);
          size_t slot = f.locals.size() - 1;
          if (d.hasValue) {
            int32_t value = eval(f, d.value);
            f.slots[slot] = value;
          }
        }
        return;
      case StmtKind::Expression: eval(f, s.expr); return;
      case StmtKind::If:
        if (eval(f, s.expr) != 0)
          statements(f, s.body);
        else if (s.hasElse)
          statements(f, s.otherwise);
        return;
      case StmtKind::Block: statements(f, s.body); return;
    }
  }

  int32_t callValue(Frame& f, const Expr& e) {
    const Word& callee = *program_.find(e.name);
    std::vector<int32_t> inputs;
    for (const Expr& argument : e.operands) inputs.push_back(eval(f, argument));
    std::vector<int32_t> results = call(callee, inputs);
    // Targets are stored from last to first, so when two targets name one variable the first
    // output wins: both(&q, &q) leaves q = 1.
    for (size_t k = e.targets.size(); k-- > 0;) variable(f, e.targets[k]) = results[k];
    // With an R parameter, the result is the last element of what `call` returned.
    return callee.hasResult() ? results.back() : 0;
  }

  int32_t infix(Frame& f, const Expr& e) {
    const std::string& op = e.name;
    if (op == "=") {
      // The right side is evaluated before the store, and the stored value is also the value of
      // the whole assignment.
      int32_t value = eval(f, e.operands[1]);
      variable(f, e.operands[0].name) = value;
      return value;
    }
    int32_t l = eval(f, e.operands[0]);
    // "||" and "&&" return here without evaluating the right side when the left side decides the
    // answer.
    if (op == "||" && l != 0) return 1;
    if (op == "&&" && l == 0) return 0;
    int32_t r = eval(f, e.operands[1]);
    if (op == "||" || op == "&&") return truth(r != 0);
    if (op == ",") return r;
    if (op == "!=") return truth(l != r);
    if (op == "==") return truth(l == r);
    if (op == "<=") return truth(l <= r);
    if (op == "<") return truth(l < r);
    if (op == ">=") return truth(l >= r);
    if (op == ">") return truth(l > r);
    if (op == "+") return wrap(int64_t{l} + r);
    if (op == "-") return wrap(int64_t{l} - r);
    if (op == "*") return wrap(int64_t{l} * r);
    // 64-bit division truncates toward zero; -2147483648 / -1 gives 2147483648, which wraps back
    // to -2147483648.
    if (op == "/") return wrap(int64_t{l} / r);
    if (op == "|") return l | r;
    if (op == "&") return l & r;
    throw std::string("no operator " + op);
  }

  int32_t eval(Frame& f, const Expr& e) {
    switch (e.kind) {
      case ExprKind::Number: return e.value;
      case ExprKind::Variable: return variable(f, e.name);
      case ExprKind::Prefix: {
        int32_t v = eval(f, e.operands[0]);
        if (e.name == "!") return truth(v == 0);
        if (e.name == "~") return ~v;
        if (e.name == "-") return wrap(-int64_t{v});
        return v;
      }
      case ExprKind::Infix: return infix(f, e);
      case ExprKind::Conditional:
        // Only the chosen branch is evaluated.
        return eval(f, e.operands[0]) != 0 ? eval(f, e.operands[1]) : eval(f, e.operands[2]);
      case ExprKind::Call: return callValue(f, e);
    }
    return 0;
  }
};

}  // namespace

Evaluation evaluate(const Program& program, int maxCalls) {
  return Evaluator(program, maxCalls).run();
}
