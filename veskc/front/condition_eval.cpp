// The #if expression evaluator: one pass over the text, evaluating while it
// parses, with a pair of small stacks per chain.
#include "condition_eval.h"

#include <array>
#include <climits>

#include "char_class.h"

namespace {

// Bottom only marks the operator stack's first slot; applyInfix returns no value for it or for any
// prefix code.
enum class Op {
  Bottom,
  Negate,
  Complement,
  Not,
  Identity,  // prefix
  Mul,
  Div,
  Add,
  Sub,
  BitOr,
  BitAnd,
  BitXor,
  Shl,
  Shr,
  Eq,
  Ne,
  Lt,
  Le,
  Gt,
  Ge,
  LogicalAnd,
  LogicalOr
};

struct PendingOp {
  Op op = Op::Bottom;
  int level = 0;
};

constexpr int kPrefixLevel = 7;

struct InfixOp {
  std::string_view text;
  Op op;
  int level;
};

// Tried in this order; the first that matches is taken.
constexpr InfixOp kInfixOps[] = {
    {"<=", Op::Le, 3},        {">=", Op::Ge, 3},         {"==", Op::Eq, 3},   {"!=", Op::Ne, 3},
    {"||", Op::LogicalOr, 2}, {"&&", Op::LogicalAnd, 2}, {"<<", Op::Shl, 4},  {">>", Op::Shr, 4},
    {"<", Op::Lt, 3},         {">", Op::Gt, 3},          {"+", Op::Add, 5},   {"-", Op::Sub, 5},
    {"*", Op::Mul, 6},        {"/", Op::Div, 6},         {"|", Op::BitOr, 5}, {"&", Op::BitAnd, 5},
    {"^", Op::BitXor, 5},
};

std::optional<Op> prefixOp(char c) {
  switch (c) {
    case '-': return Op::Negate;
    case '~': return Op::Complement;
    case '!': return Op::Not;
    case '+': return Op::Identity;
    default: return std::nullopt;
  }
}

int32_t wrap(uint32_t v) { return static_cast<int32_t>(v); }

// Negation goes through unsigned arithmetic, so -2147483648 negates to itself instead of
// overflowing; "+" falls to the default and passes its operand unchanged.
std::optional<int32_t> applyPrefix(Op op, int32_t a) {
  switch (op) {
    case Op::Negate: return wrap(0u - static_cast<uint32_t>(a));
    case Op::Complement: return ~a;
    case Op::Not: return a == 0 ? 1 : 0;
    default: return a;
  }
}

std::optional<int32_t> applyInfix(Op op, int32_t a, int32_t b) {
  uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  switch (op) {
    case Op::Mul: return wrap(ua * ub);
    case Op::Div:
      // The two quotients with no 32-bit value fail the whole evaluation; other quotients truncate
      // toward zero, so -7 / 2 is -3.
      if (b == 0 || (a == INT32_MIN && b == -1)) return std::nullopt;
      return a / b;
    case Op::Add: return wrap(ua + ub);
    case Op::Sub: return wrap(ua - ub);
    case Op::BitOr: return a | b;
    case Op::BitAnd: return a & b;
    case Op::BitXor: return a ^ b;
    // A left shift by 32 or more gives 0; smaller counts, negative ones
    // included, shift by the count modulo 32, as does every right shift.
    case Op::Shl: return b >= 32 ? 0 : wrap(ua << (ub & 31));
    case Op::Shr: return a >> (ub & 31);
    case Op::Eq: return a == b;
    case Op::Ne: return a != b;
    case Op::Lt: return a < b;
    case Op::Le: return a <= b;
    case Op::Gt: return a > b;
    case Op::Ge: return a >= b;
    case Op::LogicalAnd: return a != 0 && b != 0;
    case Op::LogicalOr: return a != 0 || b != 0;
    default: return std::nullopt;
  }
}

// A parenthesized operand or ?: branch gets its own pair through a nested call, so only one
// chain's waiting items count toward kMaxEvalDepth.
struct ChainStacks {
  std::array<int32_t, kMaxEvalDepth> operands{};
  int operandCount = 0;
  std::array<PendingOp, kMaxEvalDepth> operators{};  // [0] is the bottom
  // Slot 0 holds a Bottom entry of level 0, below every real operator level, so the unwinding
  // loops in chain stop there without an emptiness check.
  int operatorCount = 1;

  bool pushOperand(int32_t v) {
    if (operandCount == kMaxEvalDepth) return false;
    operands[operandCount++] = v;
    return true;
  }
  bool pushOperator(PendingOp op) {
    if (operatorCount == kMaxEvalDepth) return false;
    operators[operatorCount++] = op;
    return true;
  }
  const PendingOp& top() const { return operators[operatorCount - 1]; }
  // Pops one operator and replaces its one or two operands with the result; a failed operation,
  // such as division by zero, makes it return false.
  bool applyTop() {
    PendingOp op = operators[--operatorCount];
    std::optional<int32_t> result;
    if (op.level == kPrefixLevel) {
      result = applyPrefix(op.op, operands[operandCount - 1]);
      operandCount -= 1;
    } else {
      result = applyInfix(op.op, operands[operandCount - 2], operands[operandCount - 1]);
      operandCount -= 2;
    }
    return result && pushOperand(*result);
  }
};

class Evaluator {
 public:
  explicit Evaluator(std::string_view text) : text_(text) {}

  // Every parenthesized operand and every ?: branch passes through here, so nesting_ counts their
  // depth and the 257th level fails.
  std::optional<int32_t> expression() {
    if (++nesting_ > kMaxConditionNesting) return std::nullopt;
    std::optional<int32_t> value = evaluate();
    --nesting_;
    return value;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int nesting_ = 0;

  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool more() const { return pos_ < text_.size(); }

  void skipBlanks() {
    while (more() && (isBlank(text_[pos_]) || text_[pos_] == '\n')) ++pos_;
  }

  bool expect(char c) {
    skipBlanks();
    if (!more() || peek() != c) return false;
    ++pos_;
    return true;
  }

  // The false branch is a whole expression, so a ? b : c ? d : e groups as a ? b : (c ? d : e); a
  // failure in either branch fails the whole.
  std::optional<int32_t> evaluate() {
    std::optional<int32_t> condition = chain();
    if (!condition) return std::nullopt;
    skipBlanks();
    if (!more() || peek() != '?') return condition;
    ++pos_;
    std::optional<int32_t> whenTrue = expression();
    if (!whenTrue || !expect(':')) return std::nullopt;
    std::optional<int32_t> whenFalse = expression();
    if (!whenFalse) return std::nullopt;
    return *condition != 0 ? whenTrue : whenFalse;
  }

  // Digits accumulate in unsigned arithmetic, so a long number wraps: 4294967297 reads as 1 and
  // 2147483648 as -2147483648.
  std::optional<int32_t> operand() {
    skipBlanks();
    if (!more()) return std::nullopt;
    if (isDigit(peek())) {
      uint32_t value = 0;
      while (more() && isDigit(peek()))
        value = value * 10 + static_cast<uint32_t>(text_[pos_++] - '0');
      return wrap(value);
    }
    if (peek() != '(') return std::nullopt;
    ++pos_;
    std::optional<int32_t> inner = expression();
    if (!inner || !expect(')')) return std::nullopt;
    return inner;
  }

  // The table order puts "<=" before "<" and "||" before "|", so "a<=b" is read as one operator
  // rather than "<" followed by "=".
  const InfixOp* infix() {
    for (const InfixOp& op : kInfixOps)
      if (text_.substr(pos_, op.text.size()) == op.text) return &op;
    return nullptr;
  }

  // Example 2 * 3 + 4: 2 and Mul wait; "+" (level 5) finds Mul (6) on top and applies it, leaving
  // 6; then 4 arrives and the final loop gives 10.
  std::optional<int32_t> chain() {
    ChainStacks stacks;
    for (;;) {
      skipBlanks();
      while (std::optional<Op> prefix = prefixOp(peek())) {
        if (!stacks.pushOperator({*prefix, kPrefixLevel})) return std::nullopt;
        ++pos_;
        skipBlanks();
      }
      std::optional<int32_t> value = operand();
      if (!value || !stacks.pushOperand(*value)) return std::nullopt;
      // Prefix operators apply as soon as their operand is read, innermost first: - ~ 5 applies ~
      // (giving -6) and then -, giving 6.
      while (stacks.top().level == kPrefixLevel)
        if (!stacks.applyTop()) return std::nullopt;

      skipBlanks();
      const InfixOp* op = infix();
      if (op == nullptr) break;
      pos_ += op->text.size();
      // Only strictly higher levels are applied, so 2 - 1 + 1 reaches the final loop with both
      // operators waiting and gives 2 - (1 + 1) = 0.
      while (stacks.top().level > op->level)
        if (!stacks.applyTop()) return std::nullopt;
      if (!stacks.pushOperator({op->op, op->level})) return std::nullopt;
    }
    while (stacks.operatorCount > 1)
      if (!stacks.applyTop()) return std::nullopt;
    // Each application leaves one operand fewer, so once only Bottom remains the single value sits
    // in slot 0.
    return stacks.operands[0];
  }
};

}  // namespace

std::optional<int32_t> evaluateExpression(std::string_view text) {
  return Evaluator(text).expression();
}
