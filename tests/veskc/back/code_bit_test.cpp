// Making and linking code bits, and the names of their kinds. (The layout
// of the XML dump is checked end to end by the golden cases.)
#include <gtest/gtest.h>

#include <memory>

#include "code_bit.h"

TEST(CodeBits, MakingAndLinking) {
  auto u = std::make_unique<Userdef>();
  int32_t head = newCodeBit(*u, coloadint);
  int32_t second = newCodeBit(*u, colet);
  EXPECT_EQ(u->codeBits[second].i, 1);
  EXPECT_EQ(u->codeBits[second].co, colet);
  setV0(*u, second, kNoCodeBit);
  setV2(*u, second, head);
  EXPECT_EQ(u->codeBits[second].iV0, kNoCodeBit);
  EXPECT_EQ(u->codeBits[second].iV2, head);

  int32_t third = newCodeBit(*u, coleave);
  appendToList(*u, head, second);
  appendToList(*u, head, third);
  appendToList(*u, head, kNoCodeBit);
  EXPECT_EQ(u->codeBits[head].iFwd, second);
  EXPECT_EQ(u->codeBits[second].iFwd, third);
  EXPECT_EQ(u->codeBits[third].iFwd, kNoCodeBit);

  EXPECT_EQ(codeBitName(co0), "co0");
  EXPECT_EQ(codeBitName(cocamma), "cocamma");
  EXPECT_EQ(codeBitName(cothrurv), "cothrurv");
  EXPECT_EQ(codeBitName(kCodeBitKinds), "");
  EXPECT_EQ(codeBitName(-1), "");
}
