// Where a word's values lie on the data stack while its body is translated.
// From the bottom of the word's part of the stack: the I arguments the
// caller pushed, the O slots and the R slot, the local-variable slots (slot
// 0 deepest), then the temporaries of the statement being translated. The
// generator counts the temporaries as it writes code, so it always knows
// how deep each parameter and local lies.
#pragma once

#include <cstdint>

struct StackModel {
  int32_t CntI = 0;       // I parameters
  int32_t CntO = 0;       // O parameters
  int32_t CntR = 0;       // 1 with an R parameter
  int32_t CntLocvar = 0;  // local-variable slots
  int32_t temps = 0;      // values above the local-variable slots
};

// Depth (the top item is 1) of the parameter with ordinal p; inputs, outputs
// and the result are numbered together in declaration order.
inline int32_t parmDepth(const StackModel& m, int32_t p) {
  return m.CntI + m.CntO + m.CntR + m.CntLocvar + m.temps - p;
}

// Depth of the local variable in slot s.
inline int32_t locvarDepth(const StackModel& m, int32_t s) { return m.CntLocvar + m.temps - s; }
