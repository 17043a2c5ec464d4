// An evaluator of vesk program trees by the language's own rules, written
// independently of the compiler: 32-bit wrap-around, division truncated
// toward zero, comparisons and "!", "||", "&&" giving 1 or 0, "||" and "&&"
// evaluating their right side only when needed, operands from left to
// right. A word starts with its O and R parameters and all its local slots
// at 0; a local takes the slot after the locals live at its declaration, so
// an inner declaration shadows an outer one, and a block's slots are reused
// by later blocks without being cleared. A call stores its outputs into
// their targets from the last to the first.
#pragma once

#include <cstdint>
#include <vector>

#include "vesk_program.h"

struct Evaluation {
  std::vector<int32_t> shown;  // the inputs of every call of `show`, in order
  bool finished = false;       // false when the program made more calls than allowed
};

// Runs `main` of `program`, allowing at most `maxCalls` calls.
Evaluation evaluate(const Program& program, int maxCalls);
