// A poke brings the old item up with ROLL, drops it, and rotates the value
// down into its place: the d items above the target are rotated d - 1 times,
// which leaves the value deepest and the others in their old order.
#include "stack_words.h"

void emitDrop(ForthWriter& w, int32_t n) {
  while (n > 0) {
    if (n >= 2) {
      emit(w, "2DROP ");
      n -= 2;
    } else {
      emit(w, "DROP ");
      n -= 1;
    }
  }
}

void emitPick(ForthWriter& w, int32_t d) {
  if (d < 1) return;
  if (d == 1)
    emit(w, "DUP ");
  else if (d == 2)
    emit(w, "OVER ");
  else
    emit(w, "%d PICK ", d);
}

void emitPoke(ForthWriter& w, int32_t d) {
  if (d < 1) return;
  hint(w, "poke(%d) ->", d);
  if (d == 1) {
    emit(w, "SWAP DROP ");
  } else {
    emit(w, "%d ROLL ", d + 1);
    emit(w, "DROP ");
    for (int32_t turn = 1; turn < d; ++turn) {
      if (d == 2)
        emit(w, "SWAP ");
      else
        emit(w, "%d ROLL ", d);
    }
  }
  hint(w, "<-");
}
