// The random program generator. Sizes are bounded so that every program
// stays well inside the compiler's limits (tokens, code bits, scope
// entries, pending operators). Recursion is always guarded: a recursive
// word's first input counts down, is never assigned, and the word calls
// itself only inside "if (i0 > 0) { ... }" with "i0 - 1" as that input; a
// call from elsewhere passes a small constant for it.
#include <random>

#include "vesk_program.h"

namespace {

// Caps how many helper words w0, w1, … are made; at least one is always made, since program picks
// from 1 up to this.
constexpr int kMaxHelperWords = 3;
constexpr int kMaxExprDepth = 3;
constexpr int kMaxStatementsPerWord = 8;
constexpr int kMaxBlockDepth = 2;
constexpr int kMaxLiveLocals = 6;
constexpr int kMaxSelfCalls = 2;
constexpr int kMaxRecursionStart = 3;

// The division entry is made safe by the expression generator, which ORs the divisor with 1; "="
// is replaced by "+" when nothing is assignable.
const char* const kInfixOps[] = {"!=", "==", "<=", "<", ">=", ">", "||", "&&",
                                 "+",  "-",  "*",  "/", "|",  "&", ",",  "="};
const char* const kPrefixOps[] = {"!", "~", "-", "+"};
const char* const kLocalNames[] = {"a", "b", "c"};
const int32_t kBigNumbers[] = {2147483647, 65536, 1000000000, 46341, 255, 1000};

// Only the value is set; the kind is left at Expr's default.
Expr number(int32_t value) {
  Expr e;
  e.value = value;
  return e;
}

Expr named(ExprKind kind, const std::string& name) {
  Expr e;
  e.kind = kind;
  e.name = name;
  return e;
}

Expr variable(const std::string& name) { return named(ExprKind::Variable, name); }

Expr callExpr(const std::string& name) { return named(ExprKind::Call, name); }

Expr infix(const std::string& op, Expr left, Expr right) {
  Expr e = named(ExprKind::Infix, op);
  e.operands = {std::move(left), std::move(right)};
  return e;
}

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  Program program() {
    // show has one input and no body; it sits first, so every later word may call it.
    Word show;
    show.name = "show";
    show.parms = {{'I', "x"}};
    program_.words.push_back(show);
    // Each helper is pushed before its body is made, and main comes after the loop, so a word can
    // only call show, earlier helpers or (inside its guard) itself.
    int helpers = pick(1, kMaxHelperWords);
    for (int k = 0; k < helpers; ++k) {
      // The word is in the program while its body is made, so that it can
      // name itself.
      program_.words.push_back(helperHeader(k));
      Word& w = program_.words.back();
      // Only a word with at least one input can be recursive, because the guard counts down its
      // first input, i0; helperHeader puts the inputs first.
      w.body = body(w, w.inputCount() > 0 && chance(40));
    }
    Word main;
    main.name = "main";
    main.defined = true;
    program_.words.push_back(main);
    // The reference is taken after the push_back, so it stays valid while body and finale run,
    // since neither adds words.
    Word& placed = program_.words.back();
    placed.body = body(placed, false);
    // finale runs after body, with word_ still pointing at main, so main is left out of its calls.
    placed.body.push_back(finale());
    return std::move(program_);
  }

 private:
  std::mt19937 rng_;
  Program program_;
  // Points into program_.words, so it is valid only while no word is added. finale uses it to
  // leave out the current word.
  const Word* word_ = nullptr;  // the word being written
  bool recursive_ = false;      // its first input counts down
  bool mayRecurse_ = false;     // inside its guard
  // Counts the calls of the current word to itself. wordCall offers the word as its own callee
  // only while this is below kMaxSelfCalls. The call that guard adds counts too, and is added
  // whatever the count.
  int selfCalls_ = 0;
  // Counts statements across all nested blocks of one word, so the cap of kMaxStatementsPerWord is
  // per word, not per block.
  int statements_ = 0;
  std::vector<std::string> locals_;  // live locals, oldest first

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }

  Word helperHeader(int index) {
    Word w;
    w.name = "w" + std::to_string(index);
    w.defined = true;
    // Inputs are pushed first, then outputs, then the optional result r, so for a word with inputs
    // parms[0] is always i0.
    int inputs = pick(0, 3);
    int outputs = pick(0, 2);
    for (int k = 0; k < inputs; ++k) w.parms.push_back({'I', "i" + std::to_string(k)});
    for (int k = 0; k < outputs; ++k) w.parms.push_back({'O', "o" + std::to_string(k)});
    if (chance(65)) w.parms.push_back({'R', "r"});
    return w;
  }

  // Resets all per-word state. The guard is made after the main block, so it gets whatever
  // statement budget is left and may hold only its self-call. It is inserted at a random position
  // from 0 to out.size(), so it may also end up last.
  std::vector<Stmt> body(const Word& w, bool recursive) {
    word_ = &w;
    recursive_ = recursive;
    mayRecurse_ = false;
    selfCalls_ = 0;
    statements_ = 0;
    locals_.clear();
    std::vector<Stmt> out = block(0, pick(2, 5));
    if (recursive) {
      size_t at = static_cast<size_t>(pick(0, static_cast<int>(out.size())));
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), guard());
    }
    return out;
  }

  // main ends by calling every other word once, showing its result and
  // what it stored into the block's locals a and b.
  Stmt finale() {
    Stmt s;
    s.kind = StmtKind::Block;
    Stmt declare;
    declare.kind = StmtKind::Declare;
    declare.declarators = {{"a", false, {}}, {"b", false, {}}};
    s.body.push_back(declare);
    // Scope for the O targets of the calls below; the two names are assignable, so every callee's
    // outputs have somewhere to go.
    locals_ = {"a", "b"};
    for (const Word& w : program_.words) {
      if (!w.defined || &w == word_) continue;
      Stmt call;
      call.expr = wordCall(w);
      if (w.hasResult()) {
        Expr show = callExpr("show");
        show.operands.push_back(std::move(call.expr));
        call.expr = std::move(show);
      }
      s.body.push_back(std::move(call));
    }
    for (const char* name : {"a", "b"}) {
      Stmt show;
      show.expr = callExpr("show");
      show.expr.operands.push_back(variable(name));
      s.body.push_back(std::move(show));
    }
    return s;
  }

  // if (i0 > 0) { ... } with the self-calls allowed inside.
  Stmt guard() {
    Stmt s;
    s.kind = StmtKind::If;
    s.expr = infix(">", variable("i0"), number(0));
    // Locals declared inside the if or else branch are dropped once that branch ends, so they are
    // not visible after the guard.
    size_t live = locals_.size();
    mayRecurse_ = true;
    // Depth 1 leaves room for one more nested if or block inside the guard.
    s.body = block(1, pick(1, 3));
    Stmt call;
    // The self-call is pushed last in the guarded branch, after any other statements.
    call.expr = selfCall();
    s.body.push_back(call);
    mayRecurse_ = false;
    locals_.resize(live);
    if (chance(50)) {
      s.hasElse = true;
      s.otherwise = block(1, pick(1, 2));
      locals_.resize(live);
    }
    return s;
  }

  std::vector<Stmt> block(int depth, int count) {
    std::vector<Stmt> out;
    size_t live = locals_.size();
    // Stops early once the word's budget is spent, so a block may come back shorter than count, or
    // empty.
    for (int k = 0; k < count && statements_ < kMaxStatementsPerWord; ++k) {
      ++statements_;
      out.push_back(statement(depth));
    }
    // Drops the locals the block declared, so a name declared inside never leaks out.
    locals_.resize(live);
    return out;
  }

  Stmt statement(int depth) {
    Stmt s;
    int roll = pick(1, 100);
    // The roll ranges fall through. For example, a roll of 10 with six live locals fails the
    // declare test and becomes an if when depth is below 2. Otherwise it becomes a call, since 10
    // <= 45.
    if (roll <= 18 && static_cast<int>(locals_.size()) < kMaxLiveLocals) {
      s.kind = StmtKind::Declare;
      int count = pick(1, 2);
      for (int k = 0; k < count; ++k) {
        Declarator d;
        d.name = kLocalNames[pick(0, 2)];
        locals_.push_back(d.name);  // the value may already name the new local
        if (chance(60)) {
          d.hasValue = true;
          d.value = expr(kMaxExprDepth - 1);
        }
        s.declarators.push_back(std::move(d));
      }
    } else if (roll <= 30 && depth < kMaxBlockDepth) {
      s.kind = StmtKind::If;
      s.expr = expr(2);
      s.body = block(depth + 1, pick(0, 2));
      if (chance(50)) {
        s.hasElse = true;
        s.otherwise = block(depth + 1, pick(0, 2));
      }
    } else if (roll <= 35 && depth < kMaxBlockDepth) {
      s.kind = StmtKind::Block;
      s.body = block(depth + 1, pick(1, 2));
    } else if (roll <= 45) {
      s.expr = wordCall(false);
    } else if (roll <= 60 && !assignable().empty()) {
      s.expr = infix("=", variable(anyOf(assignable())), expr(kMaxExprDepth));
    } else if (roll <= 68) {
      s.expr = expr(kMaxExprDepth);
    } else {
      Expr show = callExpr("show");
      show.operands.push_back(expr(kMaxExprDepth));
      s.expr = std::move(show);
    }
    return s;
  }

  // Requires a non-empty list; callers check assignable() or readable() first, or build the list
  // so it cannot be empty.
  const std::string& anyOf(const std::vector<std::string>& names) {
    return names[static_cast<size_t>(pick(0, static_cast<int>(names.size()) - 1))];
  }

  // Includes every parameter, outputs and r among them, so those may be read before they are
  // written.
  std::vector<std::string> readable() {
    std::vector<std::string> names = locals_;
    for (const Parm& parm : word_->parms) names.push_back(parm.name);
    return names;
  }

  std::vector<std::string> assignable() {
    std::vector<std::string> names = locals_;
    // Starting at 1 for a recursive word leaves out i0, so the countdown input is never assigned.
    for (size_t k = recursive_ ? 1 : 0; k < word_->parms.size(); ++k)
      names.push_back(word_->parms[k].name);
    return names;
  }

  Expr leaf() {
    std::vector<std::string> names = readable();
    if (!names.empty() && chance(55)) return variable(anyOf(names));
    if (chance(15)) return number(kBigNumbers[pick(0, 5)]);
    return number(pick(0, chance(70) ? 9 : 300));
  }

  Expr expr(int depth) {
    // A depth of 0 always gives a leaf; otherwise a leaf still comes a quarter of the time, so
    // trees stay shallow.
    if (depth <= 0 || chance(25)) return leaf();
    int roll = pick(1, 100);
    if (roll <= 10) {
      Expr e = named(ExprKind::Prefix, kPrefixOps[pick(0, 3)]);
      e.operands.push_back(expr(depth - 1));
      return e;
    }
    if (roll <= 20) {
      Expr e = named(ExprKind::Conditional, "?:");
      for (int k = 0; k < 3; ++k) e.operands.push_back(expr(depth - 1));
      return e;
    }
    if (roll <= 32) {
      Expr call = wordCall(true);
      // wordCall falls back to a leaf when nothing qualifies. That leaf is dropped here and an
      // infix is made instead.
      if (call.kind == ExprKind::Call) return call;
    }
    std::string op = kInfixOps[pick(0, 15)];
    if (op == "=") {
      std::vector<std::string> names = assignable();
      if (names.empty())
        op = "+";
      else
        return infix(op, variable(anyOf(names)), expr(depth - 1));
    }
    Expr right = expr(depth - 1);
    // ORing with 1 makes the divisor odd, so it is never zero: 0 becomes 1 and 4 becomes 5.
    if (op == "/") right = infix("|", std::move(right), number(1));
    // The right operand is generated before the left one.
    return infix(op, expr(depth - 1), std::move(right));
  }

  // A call of an earlier word (or, inside the guard, of this word); with
  // `needResult` only words with a result qualify. A leaf when none does.
  Expr wordCall(bool needResult) {
    std::vector<const Word*> candidates;
    for (const Word& w : program_.words) {
      if (&w == word_ && !(mayRecurse_ && selfCalls_ < kMaxSelfCalls)) continue;
      if (needResult && !w.hasResult()) continue;
      // More parameters than inputs plus the result means the word has O parameters, which need
      // assignable targets.
      if (w.parms.size() > static_cast<size_t>(w.inputCount() + (w.hasResult() ? 1 : 0)) &&
          assignable().empty())
        continue;  // its O results need somewhere to go
      if (w.name == "main") continue;
      candidates.push_back(&w);
    }
    if (candidates.empty()) return leaf();
    const Word& callee =
        *candidates[static_cast<size_t>(pick(0, static_cast<int>(candidates.size()) - 1))];
    if (&callee == word_) return selfCall();
    return wordCall(callee);
  }

  // A call of the earlier word `callee` with random arguments.
  Expr wordCall(const Word& callee) {
    Expr call = callExpr(callee.name);
    // A recursive callee gets 0 to kMaxRecursionStart as its first input. Starting from 3, the
    // guarded self-calls pass 2, 1 and 0, and the guard stops at 0.
    bool countsDown = callee.name != "show" && startsRecursion(callee);
    for (const Parm& parm : callee.parms) {
      if (parm.parmClass == 'I' && countsDown && call.operands.empty())
        call.operands.push_back(number(pick(0, kMaxRecursionStart)));
      else if (parm.parmClass == 'I')
        call.operands.push_back(expr(1));
      else if (parm.parmClass == 'O')
        call.targets.push_back(anyOf(assignable()));
    }
    return call;
  }

  // Whether `w` recurses: its body names itself.
  static bool startsRecursion(const Word& w) { return namesWord(w.body, w.name); }

  static bool namesWord(const Expr& e, const std::string& name) {
    if (e.kind == ExprKind::Call && e.name == name) return true;
    for (const Expr& operand : e.operands)
      if (namesWord(operand, name)) return true;
    return false;
  }

  // Searches the statement's expression, both branches and any declarator values; this recursion
  // reaches nested blocks.
  static bool namesWord(const std::vector<Stmt>& body, const std::string& name) {
    for (const Stmt& s : body) {
      if (namesWord(s.expr, name) || namesWord(s.body, name) || namesWord(s.otherwise, name))
        return true;
      for (const Declarator& d : s.declarators)
        if (d.hasValue && namesWord(d.value, name)) return true;
    }
    return false;
  }

  Expr selfCall() {
    ++selfCalls_;
    Expr call = callExpr(word_->name);
    for (const Parm& parm : word_->parms) {
      if (parm.parmClass == 'I' && call.operands.empty())
        call.operands.push_back(infix("-", variable("i0"), number(1)));
      else if (parm.parmClass == 'I')
        call.operands.push_back(expr(1));
      else if (parm.parmClass == 'O')
        call.targets.push_back(anyOf(assignable()));
    }
    return call;
  }
};

}  // namespace

Program randomProgram(uint32_t seed) { return Generator(seed).program(); }
