// The optimizer folds constant expressions and resolves if statements and
// conditionals whose condition is constant. It works in place and bottom-up,
// changing only the co, v and iV0 fields: a folded code bit keeps its former
// operand links, which the XML dump still shows and the generator ignores.
#pragma once

#include "parser.h"

// The optimizer stage: optimizeProgram, with a compile error reported as the
// optimizer's diagnostic (line -2, no message). False after an error.
bool runOptimizer(Parser& p);

// Optimizes the body of every defined word. Raises kErrDivideByZero for a
// constant division by zero.
void optimizeProgram(Parser& p);
