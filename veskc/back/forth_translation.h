// Translation of code bits into Forth that keeps every value on the data
// stack. Each code bit is translated with a flag saying whether its value
// must stay on the stack; a statement leaves the stack as it found it.
// Parameters and locals are copied up from their computed depth and stored
// back into it, so the StackModel counts every value the code pushes.
#pragma once

#include <cstdint>

#include "forth_writer.h"
#include "parser.h"
#include "stack_model.h"

// The generator's compile errors. They come from code bits that a parse
// does not produce, except 48: a prefix operator over a call of a word
// without result (`x = -show(1);`).
enum GeneratorError : uint32_t {
  kErrNoLeave = 42,             // a word's top-level list has no coleave
  kErrNoTranslation = 44,       // a kind with no translation; text = its name
  kErrIfAsValue = 47,           // an if where a value is needed
  kErrCallWithoutResult = 48,   // a call of a word without result where a value is needed
  kErrAssignTarget = 49,        // an assignment to something other than a variable
  kErrOutputTarget = 50,        // an O target that is neither a parameter nor a local
  kErrNoForthWord = 54,         // an infix kind without a Forth word
  kErrConditionalMiddle = 55,   // a conditional with a last operand but no middle one
};

// Translates the list starting at `head` in iFwd order: the first code bit
// with `needValue`, every later one without. Stops after the last code bit
// or at a coleave, which it leaves untranslated; returns whether it reached
// one. Raises CCLError.
bool generateList(ForthWriter& w, const Parser& p, StackModel& m, const Userdef& u, int32_t head,
                  bool needValue);
