// The stack-shuffling words the generator needs: dropping items, copying an
// item from a depth, and storing the top item into a depth. The host counts
// depths from 1 at the top (1 PICK is DUP, 2 PICK is OVER, 2 ROLL is SWAP),
// and the short words are written for those cases.
#pragma once

#include <cstdint>

#include "forth_writer.h"

// Drops n items: "2DROP " per pair, "DROP " for an odd one; nothing for n < 1.
void emitDrop(ForthWriter& w, int32_t n);

// Copies the item at depth d (the top is 1) to the top; nothing for d < 1.
void emitPick(ForthWriter& w, int32_t d);

// Stores the top item in place of the item at depth d + 1 and removes the
// top; nothing else moves. d is the target's depth before the value was
// pushed. Nothing at all, not even a hint, for d < 1.
void emitPoke(ForthWriter& w, int32_t d);
