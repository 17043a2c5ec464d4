// The parser: declarations and their records, the limits, name resolution
// and local slots, the shapes that precedence, grouping and the conditional
// give to expressions, and the order in which code bits are made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../repeat_text.h"
#include "code_bit.h"
#include "compiled_program.h"

namespace {

// Words and variables that the statement tests use: inside t, a to d are
// parameters 0 to 3 and x and y locals in slots 0 and 1.
const std::string kFrame =
    "extern int f(I x, R r);\n"
    "extern void show(I x);\n"
    "extern int g(I a, O b, O c, R r);\n"
    "void t(I a, I b, I c, O d) { int x; int y;\n";

std::string statementShape(const std::string& statements) {
  auto program = compileProgram(kFrame + statements + "\n}\n");
  EXPECT_FALSE(program->error) << statements << ": error " << program->error->code;
  if (program->error) return {};
  return bodyShape(*program->parser, program->lastWord());
}

}  // namespace

TEST(Declarations, RecordsCountsAndParameterOrder) {
  auto program = compileProgram(kFrame + "}\nvoid e() { }\n");
  ASSERT_FALSE(program->error);
  ASSERT_EQ(program->parser->userdefCount, 5);

  const Userdef& g = program->word(2);
  EXPECT_EQ(g.type, kInt);
  EXPECT_EQ(g.parmCount, 4);
  EXPECT_EQ(g.CntI, 1);
  EXPECT_EQ(g.CntO, 2);
  EXPECT_EQ(g.CntR, 1);
  EXPECT_EQ(g.argCount, 3);
  EXPECT_EQ(g.parmKinds[0], kI);
  EXPECT_EQ(g.parmKinds[3], kR);
  EXPECT_EQ(g.parmKinds[4], -1);
  EXPECT_EQ(g.parmNames[4], -1);
  EXPECT_FALSE(g.defined);
  EXPECT_EQ(g.codeBitCount, 0);

  const Userdef& t = program->word(3);
  EXPECT_TRUE(t.defined);
  EXPECT_EQ(t.type, kVoid);
  EXPECT_EQ(t.argCount, 4);
  EXPECT_EQ(t.codeBits[0].v, 2);  // two local slots

  const Userdef& e = program->word(4);
  ASSERT_EQ(e.codeBitCount, 2);
  EXPECT_EQ(e.codeBits[0].co, coenter);
  EXPECT_EQ(e.codeBits[0].iFwd, 1);
  EXPECT_EQ(e.codeBits[0].v, 0);
  EXPECT_EQ(e.codeBits[1].co, coleave);
  EXPECT_EQ(e.codeBits[1].iFwd, kNoCodeBit);
  // Parameters and locals are gone once a word ends; its Word entry stays.
  EXPECT_EQ(program->parser->scopeCount, 5);
}

TEST(Declarations, DeclaredThenDefinedTakesTwoRecordsAndCallsUseTheFirst) {
  auto program = compileProgram(
      "extern int w(I a, R r);\n"
      "int w(I a, R r) { r = w(a); }\n");
  ASSERT_FALSE(program->error);
  ASSERT_EQ(program->parser->userdefCount, 2);
  EXPECT_FALSE(program->word(0).defined);
  EXPECT_TRUE(program->word(1).defined);
  EXPECT_EQ(bodyShape(*program->parser, program->word(1)), "colet(r.p1,w(a.p0))");
}

// The largest programs within each limit; one step further is an error (see
// parse_errors_test.cpp).
TEST(Declarations, EmptyProgramAndTheLimits) {
  auto empty = compileProgram("");
  EXPECT_FALSE(empty->error);
  EXPECT_EQ(empty->parser->userdefCount, 0);

  std::string sixteen = "void p(I a0";
  for (int k = 1; k < 16; ++k) sixteen += ", I a" + std::to_string(k);
  auto parms = compileProgram(sixteen + ");");
  ASSERT_FALSE(parms->error);
  EXPECT_EQ(parms->word(0).parmCount, 16);

  // Every declaration keeps a scope entry: 50 words fill the table.
  std::string words;
  for (int k = 0; k < 50; ++k) words += "void w" + std::to_string(k) + "();\n";
  EXPECT_FALSE(compileProgram(words)->error);

  // coenter, 298 statements and coleave make 300 code bits.
  auto full = compileProgram("void m() {" + repeat(" 1;", 298) + "\n}");
  ASSERT_FALSE(full->error);
  EXPECT_EQ(full->word(0).codeBitCount, 300);

  // 17 terms keep 16 operators pending; parentheses start a fresh stack.
  const std::string seventeenTerms = "a" + repeat(" + a", 16);
  EXPECT_FALSE(compileProgram("void m(I a) { " + seventeenTerms + "; }")->error);
  EXPECT_FALSE(compileProgram("void m(I a) { int x; x = (" + seventeenTerms + "); }")->error);
}

TEST(Locals, SlotsOrdinalsAndShadowing) {
  struct Case {
    const char* program;
    const char* body;
    int32_t slots;
  };
  const std::vector<Case> cases = {
      // An inner declaration shadows the outer one until its block ends.
      {"void m() { int a = 1; { int a = 2; a = 3; } a = 4; }",
       "colet(a.l0,1); colet(a.l1,2); colet(a.l1,3); colet(a.l0,4)", 2},
      // Blocks in sequence reuse their slots.
      {"void m(I c) { if (c) { int a; a = 1; } if (c) { int b; b = 2; } }",
       "coif(c.p0,{colet(a.l0,1)}); coif(c.p0,{colet(b.l0,2)})", 1},
      {"void m() { int a, b = 5, c; c = b; }", "colet(b.l1,5); colet(c.l2,b.l1)", 3},
      {"void m() { int a; { int b; } int c; c; }", "c.l1", 2},
      // A local hides a parameter; its initial value already sees the local.
      {"void m(I a) { int a = a; a; }", "colet(a.l0,a.l0); a.l0", 1},
      // A parameter declared twice resolves to the first.
      {"void m(I a, I b, I a) { a; b; }", "a.p0; b.p1", 0},
      {"void m(I a, O b) { b = a; }", "colet(b.p1,a.p0)", 0},
  };
  for (const Case& c : cases) {
    auto program = compileProgram(c.program);
    ASSERT_FALSE(program->error) << c.program;
    EXPECT_EQ(bodyShape(*program->parser, program->lastWord()), c.body) << c.program;
    EXPECT_EQ(program->lastWord().codeBits[0].v, c.slots) << c.program;
  }
}

TEST(Expressions, PrecedenceGroupingAndForms) {
  struct Case {
    const char* statement;
    const char* shape;
  };
  const std::vector<Case> cases = {
      {"a - b - c;", "cosub(a.p0,cosub(b.p1,c.p2))"},
      {"x = 12 / 6 / 2;", "colet(x.l0,codiv(12,codiv(6,2)))"},
      {"x = y = a;", "colet(x.l0,colet(y.l1,a.p0))"},
      {"a || b && c;", "color(a.p0,coland(b.p1,c.p2))"},
      {"a && b || c;", "coland(a.p0,color(b.p1,c.p2))"},
      {"x = a + b * c - d;", "colet(x.l0,coadd(a.p0,cosub(comul(b.p1,c.p2),d.p3)))"},
      {"a | b < c & d;", "coless(coor(a.p0,b.p1),coand(c.p2,d.p3))"},
      {"a * b + c == d;", "coeq(coadd(comul(a.p0,b.p1),c.p2),d.p3)"},
      {"a != b <= c;", "coneq(a.p0,coleq(b.p1,c.p2))"},
      {"a >= b > c;", "cogeq(a.p0,cogreater(b.p1,c.p2))"},
      {"(a - b) - c;", "cosub(cosub(a.p0,b.p1),c.p2)"},
      {"-a * !b;", "comul(cominus(a.p0),colnot(b.p1))"},
      {"~+-!a;", "conot(coplus(cominus(colnot(a.p0))))"},
      {"a, b, c;", "cocamma(a.p0,cocamma(b.p1,c.p2))"},
      {"x = a, b;", "cocamma(colet(x.l0,a.p0),b.p1)"},
      {"(x) = 5;", "colet(x.l0,5)"},
      {"c ? a : b + 1;", "coquest(c.p2,a.p0,coadd(b.p1,1))"},
      {"c ? a : b ? 1 : 2;", "coquest(c.p2,a.p0,coquest(b.p1,1,2))"},
      {"a || b ? 1 : 2;", "coquest(color(a.p0,b.p1),1,2)"},
      {"a + b ? a, b : c;", "coquest(coadd(a.p0,b.p1),cocamma(a.p0,b.p1),c.p2)"},
      {"x = c ? a : b, 5;", "cocamma(colet(x.l0,coquest(c.p2,a.p0,b.p1)),5)"},
      {"show(1);", "show(1)"},
      {"x = g(f(a), &x, &d);", "colet(x.l0,g(f(a.p0),&x.l0,&d.p3))"},
      {"d = f(c ? a : b);", "colet(d.p3,f(coquest(c.p2,a.p0,b.p1)))"},
      {"x = -show(1);", "colet(x.l0,cominus(show(1)))"},
      {"{ x; { y; } } { }", "x.l0; y.l1"},
      {"if (a) { x = 1; } else { y = 2; }", "coif(a.p0,{colet(x.l0,1)},{colet(y.l1,2)})"},
      {"if (a) { } else { x = 1; }", "coif(a.p0,{},{colet(x.l0,1)})"},
      {"if (a) { if (b) { x; } }", "coif(a.p0,{coif(b.p1,{x.l0})})"},
      {"int z = a, w, v = z;", "colet(z.l2,a.p0); colet(v.l4,z.l2)"},
  };
  for (const Case& c : cases) EXPECT_EQ(statementShape(c.statement), c.shape) << c.statement;
}

TEST(Expressions, CodeBitsAreMadeInParseOrder) {
  // A prefix operator before its operand, a call before its arguments, a
  // conditional after its condition, an infix operator after both sides.
  auto program = compileProgram(kFrame + "x = -f(a ? 1 : 2) + b; }");
  ASSERT_FALSE(program->error);
  const Userdef& t = program->lastWord();
  std::string order;
  for (int32_t k = 0; k < t.codeBitCount; ++k)
    order += std::string(codeBitName(t.codeBits[k].co)) + " ";
  EXPECT_EQ(order,
            "coenter coloadlocvar cominus cofunc coparm coloadparm coquest coloadint coloadint "
            "coloadparm coadd colet coleave ");
}
