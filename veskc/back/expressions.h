// Expressions of a word body, parsed by operator precedence with a stack of
// pending operators; every infix operator groups to the right, and an
// operator's code bit is made when it is reduced, after its operands.
#pragma once

#include <cstdint>

#include "parser.h"

// At most this many operators wait for their right side in one expression.
constexpr int32_t kMaxPendingOps = 16;

// One expression; with allowComma false a "," ends it, with needValue true it
// must yield a value. Returns its root code bit.
int32_t parseExpression(Parser& p, Userdef& u, int32_t level, bool allowComma, bool needValue);

// Binding level of a kind: 17 for prefix operators down to 10 for ",", 0 for
// anything that is not an operator.
int32_t precedence(int32_t kind);
