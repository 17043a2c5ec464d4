// Making and linking code bits, and the names of their kinds.
#include "code_bit.h"

#include "compile_error.h"

namespace {

// Indexed by kind number, so the order must match CodeBitKind entry for entry: kKindNames[3] is
// "coif" for kind 3.
constexpr std::array<std::string_view, kCodeBitKinds> kKindNames = {
    "co0",        "coenter",      "coleave",   "coif",      "coparm",      "cofunc",
    "coloadparm", "coloadlocvar", "coloadint", "corefparm", "coreflocvar", "colnot",
    "conot",      "coneq",        "coeq",      "coleq",     "coless",      "cogeq",
    "cogreater",  "color",        "coland",    "coadd",     "cosub",       "comul",
    "codiv",      "coor",         "coand",     "cocamma",   "colet",       "coxor",
    "cominus",    "coplus",       "coquest",   "cocolon",   "cothru",      "cothrurv",
};

}  // namespace

int32_t newCodeBit(Userdef& u, int32_t kind) {
  // The check comes before the increment, so indexes 0 to 299 are handed out. The 301st request
  // raises error 24 instead of writing past the array.
  if (u.codeBitCount == kMaxCodeBits) raiseError(kErrTooManyCodeBits);
  int32_t index = u.codeBitCount++;
  CodeBit& bit = u.codeBits[index];
  // Resets every field, so the new bit starts with no links and with op and v at 0.
  bit = CodeBit{};
  bit.co = kind;
  bit.i = index;
  return index;
}

void setV0(Userdef& u, int32_t parent, int32_t child) {
  // Stores the child's own index i, which newCodeBit set to its array position. A kNoCodeBit child
  // leaves any earlier link unchanged.
  if (child != kNoCodeBit) u.codeBits[parent].iV0 = u.codeBits[child].i;
}

void setV1(Userdef& u, int32_t parent, int32_t child) {
  if (child != kNoCodeBit) u.codeBits[parent].iV1 = u.codeBits[child].i;
}

void setV2(Userdef& u, int32_t parent, int32_t child) {
  if (child != kNoCodeBit) u.codeBits[parent].iV2 = u.codeBits[child].i;
}

void appendToList(Userdef& u, int32_t head, int32_t bit) {
  // Walks iFwd from the head to the tail, so each append costs one step per bit already in the
  // list.
  int32_t last = head;
  while (u.codeBits[last].iFwd != kNoCodeBit) last = u.codeBits[last].iFwd;
  if (bit != kNoCodeBit) u.codeBits[last].iFwd = u.codeBits[bit].i;
}

// Takes head by reference so an empty list's head becomes the bit itself: head -1 with bit 7
// leaves head 7.
void appendOrStartList(Userdef& u, int32_t& head, int32_t bit) {
  if (head == kNoCodeBit)
    head = bit;
  else
    appendToList(u, head, bit);
}

std::string_view codeBitName(int32_t kind) {
  // A kind of -1 or 36 returns an empty view instead of reading outside the table.
  if (kind < 0 || kind >= kCodeBitKinds) return {};
  return kKindNames[kind];
}
