// The integer expression of #if and #elif, evaluated on the already expanded
// text of the directive line.
//
//   expression: chain [ "?" expression ":" expression ]
//   chain:      term { infix term }
//   term:       { "+" | "-" | "~" | "!" } ( number | "(" expression ")" )
//
// Prefix operators bind tightest (level 7), then * / (6), + - | & ^ (5),
// << >> (4), comparisons (3), && || (2), and ?: least. Each chain keeps its
// own operand and operator stacks of kMaxEvalDepth entries (the operator stack
// spends one on its bottom); an arriving infix operator first applies only
// the waiting operators of a strictly higher level, so operators of one level
// group from the right: 8 - 4 - 2 is 6. Arithmetic wraps in 32 bits; both
// sides of && || and both branches of ?: are always evaluated.
//
// Evaluation fails (no value, no diagnostic) on an empty expression, a
// missing operand, ")" or ":", a 17th waiting operator or 18th waiting
// operand, division by zero or -2147483648 / -1, and on parentheses or ?:
// branches nested deeper than kMaxConditionNesting. Text after the outermost
// expression is ignored, so "1 = 2" is 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

constexpr int kMaxEvalDepth = 17;
constexpr int kMaxConditionNesting = 256;

std::optional<int32_t> evaluateExpression(std::string_view text);
