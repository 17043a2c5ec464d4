// The #if expression evaluator: levels and right grouping, 32-bit results,
// shifts, ?:, the stack capacities and the silent failures.
#include <gtest/gtest.h>

#include <climits>

#include "condition_eval.h"
#include "repeat_text.h"

namespace {

struct EvalCase {
  std::string text;
  std::optional<int32_t> value;  // nullopt: the evaluation fails
};

// Comparing optionals keeps a failure (nullopt) distinct from every value, including 0.
void check(const std::vector<EvalCase>& cases) {
  for (const EvalCase& c : cases)
    EXPECT_EQ(evaluateExpression(c.text), c.value) << '"' << c.text << '"';
}

const std::optional<int32_t> kFails;

// Operators of equal level group from the right: 8 - 4 - 2 is 8 - (4 - 2) = 6, 1 - 1 + 1 is 1 - 2
// = -1, and 0 && 1 || 1 is 0 && (1 || 1) = 0. The other cases show that + binds tighter than <<
// and ^, & binds tighter than |, and && and || give only 0 or 1.
TEST(ConditionEval, LevelsAndRightGrouping) {
  check({
      {"2 * 3 + 1", 7},
      {"1 + 2 * 3", 7},
      {"8 - 4 - 2", 6},
      {"1 - 1 + 1", -1},
      {"16 / 4 / 2", 8},
      {"1 << 2 + 1", 8},
      {"1 + 1 << 1", 4},
      {"4 | 1 & 2", 4},
      {"1 ^ 1 + 1", 3},
      {"3 > 2 > 1", 1},
      {"1 < 2 == 1", 0},
      {"0 && 1 || 1", 0},
      {"5 == 5 && 2", 1},
      {"2 && 3", 1},
      {"0 || 7", 1},
      {"(8 - 4) - 2", 2},
  });
}

// "--3" is read as two prefix minus signs and gives 3, and "5--3" is 5 - (-3) = 8.
TEST(ConditionEval, PrefixOperators) {
  check({
      {"-3 + 5", 2},
      {"!0", 1},
      {"!5", 0},
      {"~0", -1},
      {"+7", 7},
      {"- -3", 3},
      {"--3", 3},
      {"-2 * 3", -6},
      {"2 * -3", -6},
      {"!1 + 1", 1},
      {"-(2 + 3)", -5},
      {"5--3", 8},
      {"~-1", 0},
  });
}

// Literals and results wrap to 32 bits (4294967297 gives 1), and division truncates toward zero.
// Division by zero and INT32_MIN / -1 fail, even on the right of a && whose left side is 0, so
// both sides are always evaluated.
TEST(ConditionEval, ThirtyTwoBitResults) {
  check({
      {"2147483647 + 1", INT32_MIN},
      {"4294967296", 0},
      {"4294967297", 1},
      {"2147483648", INT32_MIN},
      {"65536 * 65536", 0},
      {"-2147483648", INT32_MIN},
      {"7 / 2", 3},
      {"-7 / 2", -3},
      {"7 / -2", -3},
      {"-2147483648 / 1", INT32_MIN},
      {"1 / 0", kFails},
      {"-2147483648 / -1", kFails},
      {"0 && 1 / 0", kFails},
  });
}

// For <<, a negative count wraps modulo 32 (-1 acts as 31, and -31 acts as 1, giving 2), while
// counts of 32 or more give 0. >> is arithmetic and takes every count modulo 32: 32 acts as 0, 33
// as 1, and -1 as 31.
TEST(ConditionEval, Shifts) {
  check({
      {"1 << 31", INT32_MIN},
      {"1 << 32", 0},
      {"1 << 33", 0},
      {"1 << -1", INT32_MIN},
      {"1 << -31", 2},
      {"-8 >> 1", -4},
      {"1 >> 32", 1},
      {"8 >> 33", 4},
      {"-1 >> 31", -1},
      {"8 >> -1", 0},
  });
}

// Both branches are evaluated, so a failure in the branch not chosen still fails the whole
// expression; nested ?: groups from the right, and text after a complete expression is ignored.
TEST(ConditionEval, Conditional) {
  check({
      {"1 ? 2 : 3", 2},
      {"0 ? 2 : 3", 3},
      {"1 ? 2 : 1 / 0", kFails},
      {"0 ? 1 / 0 : 3", kFails},
      {"1 ? 2 ? 3 : 4 : 5", 3},
      {"0 ? 1 : 0 ? 2 : 3", 3},
      {"1 + 1 ? 5 : 6", 5},
      {"1 - 1 ? 5 : 6", 6},
      {"1 ? 2", kFails},
      {"(1 ? 2 : 3) + 1", 3},
      {"1 ? 2 : 3 junk", 2},
  });
}

// A carriage return ends the expression ("1\r+2" is 1), and so does anything that cannot continue
// it ("1 2", "1 )", "1 = 2"). Inside parentheses, though, the closing ) must follow, so "(1 = 2)"
// fails. A number stops at its first non-digit: "12ab" is 12.
TEST(ConditionEval, BlanksAndWhatEndsTheExpression) {
  check({
      {" \t\n1\n+\t2 ", 3},
      {"1\r+2", 1},
      {"\r1", kFails},
      {"", kFails},
      {"  ", kFails},
      {"x", kFails},
      {"1 +", kFails},
      {"(1", kFails},
      {"()", kFails},
      {"1 = 2", 1},
      {"1 2", 1},
      {"1 )", 1},
      {"(1 = 2)", kFails},
      {"1 + x", kFails},
      {"007", 7},
      {"12ab", 12},
  });
}

// Prefix and binary operators share the same 16 slots: the fifth case has 16 binary minus signs
// and one prefix minus all waiting, because grouping from the right keeps them all pending, and it
// fails.
TEST(ConditionEval, StackCapacities) {
  // 17 operands and 16 waiting operators fit; one more of each does not.
  check({
      {"1" + repeat(" + 1", 16), 17},
      {"1" + repeat(" + 1", 17), kFails},
      {repeat("- ", 16) + "1", 1},
      {repeat("- ", 17) + "1", kFails},
      {"1" + repeat(" - 1", 15) + " - " + repeat("- ", 1) + "1", kFails},
      // Operators of a higher level are applied as a lower one arrives, so
      // only the 16 or 17 additions wait here.
      {repeat("1 * 1 + ", 16) + "1", 17},
      {repeat("1 * 1 + ", 17) + "1", kFails},
      {"1 * 2 + 3 * 4 + 5 * 6", 44},
      // Every parenthesised expression has stacks of its own.
      {repeat("1 + (", 20) + "1" + repeat(")", 20), 21},
  });
}

// Parentheses and ?: count against the same kMaxConditionNesting. At limit - 1 levels the
// expression evaluates, at limit it fails, and 200000 unclosed parentheses also end in failure.
TEST(ConditionEval, NestingLimit) {
  int limit = kMaxConditionNesting;
  check({
      {repeat("(", limit - 1) + "1" + repeat(")", limit - 1), 1},
      {repeat("(", limit) + "1" + repeat(")", limit), kFails},
      {repeat("(", 200000) + "1", kFails},
      {repeat("1 ? ", limit - 1) + "1" + repeat(" : 0", limit - 1), 1},
      {repeat("1 ? ", limit) + "1" + repeat(" : 0", limit), kFails},
  });
}

}  // namespace
