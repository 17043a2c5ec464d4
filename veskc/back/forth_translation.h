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

// Translates the list starting at `head` in iFwd order: the first code bit
// with `needValue`, every later one without. Stops after the last code bit
// or at a coleave, which it leaves untranslated; returns whether it reached
// one. Raises CCLError.
bool generateList(ForthWriter& w, const Parser& p, StackModel& m, const Userdef& u, int32_t head,
                  bool needValue);
