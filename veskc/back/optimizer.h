// The optimizer folds constant expressions and resolves if statements and
// conditionals whose condition is constant. It works in place and bottom-up,
// changing only the co, v and iV0 fields: a folded code bit keeps its former
// operand links, which the XML dump still shows and the generator ignores.
#pragma once

#include <cstdint>
#include <optional>

#include "parser.h"

// Optimizes the body of every defined word. Raises error 80 for a constant
// division by zero.
void optimizeProgram(Parser& p);

// Optimizes every code bit of the list starting at `head`.
void optimizeList(Userdef& u, int32_t head);

// The value of a code bit that counts as a constant: a coloadint, or a
// prefix "-" or "+" directly over one.
std::optional<int32_t> constantValue(const Userdef& u, int32_t bit);
