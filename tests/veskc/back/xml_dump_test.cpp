// The XML dump's exact layout, and the code-bit links it is made of.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "code_bit.h"
#include "compiled_program.h"
#include "xml_dump.h"

// Code bits are numbered by i in the order they were made, so the operands r (1) and 1 (2) come
// before their colet (3). The top-level chain follows iFwd 0 → 3 → 4 and ends at -1, while
// operands appear nested under posV0 and posV1 with an iFwd of -1.
TEST(XmlDump, OneWordThatSetsItsResult) {
  auto program = compileProgram("int one(R r) { r = 1; }");
  // Asserting first stops the test here, so a failed compile is never reported as a mismatch of
  // the dump text.
  ASSERT_FALSE(program->error);
  EXPECT_EQ(xmlDump(*program->parser),
            "<?xml version=\"1.0\" ?>\n"
            "<cl>\n"
            "<Userdef opcall=\"one\">\n"
            "<CodeBit co=\"coenter\" v=\"0\"  i=\"0\" iFwd=\"3\" iV0=\"-1\" iV1=\"-1\" iV2=\"-1\">\n"
            "</CodeBit>\n"
            "<CodeBit co=\"colet\"  i=\"3\" iFwd=\"4\" iV0=\"1\" iV1=\"2\" iV2=\"-1\">\n"
            "<posV0>\n"
            "<CodeBit co=\"coloadparm\" v=\"0\" op=\"r\"  i=\"1\" iFwd=\"-1\" iV0=\"-1\" iV1=\"-1\" "
            "iV2=\"-1\">\n"
            "</CodeBit>\n"
            "</posV0>\n"
            "<posV1>\n"
            "<CodeBit co=\"coloadint\" v=\"1\"  i=\"2\" iFwd=\"-1\" iV0=\"-1\" iV1=\"-1\" iV2=\"-1\">\n"
            "</CodeBit>\n"
            "</posV1>\n"
            "</CodeBit>\n"
            "<CodeBit co=\"coleave\"  i=\"4\" iFwd=\"-1\" iV0=\"-1\" iV1=\"-1\" iV2=\"-1\">\n"
            "</CodeBit>\n"
            "</Userdef>\n"
            "</cl>\n");
}

// show is only declared, so it dumps as an empty Userdef element. The sum 1 + 2 becomes a
// coloadint of value 3 that is made last (i = 5), yet it keeps iV0 = 3 and iV1 = 4 pointing at the
// two constants it replaced, so the dump still nests them under it.
TEST(XmlDump, DeclaredWordsAndFoldedCodeBitsKeepTheirLinks) {
  auto program = compileProgram("extern void show(I x);\nvoid m() { show(1 + 2); }", true);
  ASSERT_FALSE(program->error);
  EXPECT_EQ(xmlDump(*program->parser),
            "<?xml version=\"1.0\" ?>\n"
            "<cl>\n"
            "<Userdef opcall=\"show\">\n"
            "</Userdef>\n"
            "<Userdef opcall=\"m\">\n"
            "<CodeBit co=\"coenter\" v=\"0\"  i=\"0\" iFwd=\"1\" iV0=\"-1\" iV1=\"-1\" iV2=\"-1\">\n"
            "</CodeBit>\n"
            "<CodeBit co=\"cofunc\" op=\"show\"  i=\"1\" iFwd=\"6\" iV0=\"2\" iV1=\"-1\" iV2=\"-1\">\n"
            "<posV0>\n"
            "<CodeBit co=\"coparm\"  i=\"2\" iFwd=\"-1\" iV0=\"5\" iV1=\"-1\" iV2=\"-1\">\n"
            "<posV0>\n"
            "<CodeBit co=\"coloadint\" v=\"3\"  i=\"5\" iFwd=\"-1\" iV0=\"3\" iV1=\"4\" iV2=\"-1\">\n"
            "<posV0>\n"
            "<CodeBit co=\"coloadint\" v=\"1\"  i=\"3\" iFwd=\"-1\" iV0=\"-1\" iV1=\"-1\" iV2=\"-1\">\n"
            "</CodeBit>\n"
            "</posV0>\n"
            "<posV1>\n"
            "<CodeBit co=\"coloadint\" v=\"2\"  i=\"4\" iFwd=\"-1\" iV0=\"-1\" iV1=\"-1\" iV2=\"-1\">\n"
            "</CodeBit>\n"
            "</posV1>\n"
            "</CodeBit>\n"
            "</posV0>\n"
            "</CodeBit>\n"
            "</posV0>\n"
            "</CodeBit>\n"
            "<CodeBit co=\"coleave\"  i=\"6\" iFwd=\"-1\" iV0=\"-1\" iV1=\"-1\" iV2=\"-1\">\n"
            "</CodeBit>\n"
            "</Userdef>\n"
            "</cl>\n");
}

// newCodeBit returns the index of the new code bit, and that index is also stored in its i field:
// the second code bit made gets 1.
TEST(CodeBits, MakingAndLinking) {
  auto u = std::make_unique<Userdef>();
  int32_t head = newCodeBit(*u, coloadint);
  int32_t second = newCodeBit(*u, colet);
  EXPECT_EQ(u->codeBits[second].i, 1);
  EXPECT_EQ(u->codeBits[second].co, colet);
  // An operand slot may be set to kNoCodeBit, and iV2 may point back at a code bit made earlier;
  // both are stored exactly as given.
  setV0(*u, second, kNoCodeBit);
  setV2(*u, second, head);
  EXPECT_EQ(u->codeBits[second].iV0, kNoCodeBit);
  EXPECT_EQ(u->codeBits[second].iV2, head);

  int32_t third = newCodeBit(*u, coleave);
  // appendToList walks the iFwd chain from head and links the new code bit at its end, giving head
  // → second → third; appending kNoCodeBit leaves the end of the chain unchanged.
  appendToList(*u, head, second);
  appendToList(*u, head, third);
  appendToList(*u, head, kNoCodeBit);
  EXPECT_EQ(u->codeBits[head].iFwd, second);
  EXPECT_EQ(u->codeBits[second].iFwd, third);
  EXPECT_EQ(u->codeBits[third].iFwd, kNoCodeBit);

  // Names are given for every kind from co0 through cothrurv; kCodeBitKinds and -1 lie outside the
  // names, and both yield an empty string instead of failing.
  EXPECT_EQ(codeBitName(co0), "co0");
  EXPECT_EQ(codeBitName(cocamma), "cocamma");
  EXPECT_EQ(codeBitName(cothrurv), "cothrurv");
  EXPECT_EQ(codeBitName(kCodeBitKinds), "");
  EXPECT_EQ(codeBitName(-1), "");
}
