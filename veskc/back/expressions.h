// Statements and expressions of a word body. Expressions are parsed by
// operator precedence with a stack of pending operators; every infix
// operator groups to the right, and an operator's code bit is made when it is
// reduced, after its operands.
#pragma once

#include <cstdint>

#include "parser.h"

// At most this many operators wait for their right side in one expression.
constexpr int32_t kMaxPendingOps = 16;

// The statements of a block whose "{" has been consumed, up to and including
// its "}". Returns the head of the statement list or kNoCodeBit.
int32_t parseStatements(Parser& p, Userdef& u, int32_t level);

// One expression; with allowComma false a "," ends it, with needValue true it
// must yield a value. Returns its root code bit.
int32_t parseExpression(Parser& p, Userdef& u, int32_t level, bool allowComma, bool needValue);

// A primary with its prefix operators.
int32_t parsePrimary(Parser& p, Userdef& u, int32_t level);

// A call of the word whose name is at the cursor: exactly argCount
// arguments, an expression for each I parameter and "&variable" for each O.
int32_t parseCall(Parser& p, Userdef& u, int32_t level);

// Raises error 46 unless `bit` yields a value.
void checkValue(const Parser& p, const Userdef& u, int32_t bit);

// Raises error 43 (or 45) when `bit` is an assignment to something other than
// a parameter or local variable.
void checkAssign(const Userdef& u, int32_t bit);

// Binding level of a kind: 17 for prefix operators down to 10 for ",", 0 for
// anything that is not an operator.
int32_t precedence(int32_t kind);
