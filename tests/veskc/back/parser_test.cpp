// The parser: declarations and their records, name resolution and local
// slots, the shapes that precedence, grouping and the conditional give to
// expressions, the order in which code bits are made, and every parse error
// with its text and the line it names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

std::string repeat(const std::string& text, int count) {
  std::string out;
  for (int k = 0; k < count; ++k) out += text;
  return out;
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

TEST(Declarations, EmptyProgramAndTheLimits) {
  auto empty = compileProgram("");
  EXPECT_FALSE(empty->error);
  EXPECT_EQ(empty->parser->userdefCount, 0);

  std::string sixteen = "void p(I a0";
  for (int k = 1; k < 16; ++k) sixteen += ", I a" + std::to_string(k);
  EXPECT_FALSE(compileProgram(sixteen + ");")->error);
  auto seventeen = compileProgram(sixteen + ", I a16);");
  ASSERT_TRUE(seventeen->error);
  EXPECT_EQ(seventeen->error->code, 11u);

  // Every declaration keeps a scope entry: 50 words fill the table.
  std::string words;
  for (int k = 0; k < 49; ++k) words += "void w" + std::to_string(k) + "();\n";
  EXPECT_FALSE(compileProgram(words + "void last();")->error);
  for (const std::string& overflow : {words + "void last(I p);", words + "void w49();\nvoid w50();"}) {
    auto program = compileProgram(overflow);
    ASSERT_TRUE(program->error);
    EXPECT_EQ(program->error->code, 27u);
  }

  // coenter, 298 statements and coleave make 300 code bits; one more is too many.
  EXPECT_FALSE(compileProgram("void m() {" + repeat(" 1;", 298) + "\n}")->error);
  auto tooMany = compileProgram("void m() {" + repeat(" 1;", 299) + "\n}");
  ASSERT_TRUE(tooMany->error);
  EXPECT_EQ(tooMany->error->code, 24u);
  EXPECT_EQ(tooMany->errorLine, 2);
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
  for (int32_t k = 0; k < t.codeBitCount; ++k) order += std::string(codeBitName(t.codeBits[k].co)) + " ";
  EXPECT_EQ(order,
            "coenter coloadlocvar cominus cofunc coparm coloadparm coquest coloadint coloadint "
            "coloadparm coadd colet coleave ");
}

TEST(Expressions, SixteenPendingOperatorsAtMost) {
  const std::string seventeenTerms = "a" + repeat(" + a", 16);
  EXPECT_FALSE(compileProgram("void m(I a) { " + seventeenTerms + "; }")->error);
  EXPECT_FALSE(compileProgram("void m(I a) { int x; x = (" + seventeenTerms + "); }")->error);
  for (const std::string& body : {seventeenTerms + " + a;", "int x; x = " + seventeenTerms + ";",
                                  "a" + repeat(" + a", 15) + " + a ? a : a;"}) {
    auto program = compileProgram("void m(I a) { " + body + " }");
    ASSERT_TRUE(program->error) << body;
    EXPECT_EQ(program->error->code, 40u) << body;
  }
}

TEST(ParseErrors, CodeTextAndLine) {
  struct Case {
    const char* program;
    uint32_t code;
    const char* text;
    int32_t line;
  };
  const std::string calls =
      "extern int one(I x, R r);\nextern void two(I x, I y);\nextern void out(O v);\n"
      "extern void show(I x);\n";
  const std::vector<Case> declarationCases = {
      {"x", 3, "", 1},
      {"void f();\n\n5", 3, "", 3},
      {"void f;", 5, "", 1},
      {"extern 5", 6, "", 1},
      {"void f(X a);", 6, "", 1},
      {"void f(I a, );", 6, "", 1},
      {"void f(I 5);", 7, "5", 1},
      {"void f(I int);", 7, "int", 1},
      {"void f(I a;", 8, "", 1},
      {"void f()\n x", 9, "", 2},
      {"void 5();", 10, "5", 1},
      {"void if();", 10, "if", 1},
      {"\nvoid\n\n", 10, "", 2},
      {"void f() { int a b; }", 15, "", 1},
      {"void f() {\n int a", 15, "", 2},
      {"void g(O a, I b)\n;", 21, "", 2},
      {"int f(I a, R r, I b);", 23, "", 1},
      {"int f(R r, R s);", 23, "", 1},
      {"void h(R r);", 41, "h", 1},
      {"int k(I a);", 41, "k", 1},
      {"extern void show(I x);\nvoid show(I x) { }\nvoid show(I x) { }", 56, "show", 3},
  };
  const std::vector<Case> bodyCases = {
      {"void m(I a) { if (a) a; }", 9, "", 5},
      {"void m(I a) { if (a) { } else if (a) { } }", 9, "", 5},
      {"void m(I a) { if a }", 12, "", 5},
      {"void m(I a) { if (a a }", 13, "", 5},
      {"void m() { m; }", 17, "", 5},
      {"void m() { two(1, 2, 3); }", 30, "", 5},
      {"void m() { two(); }", 31, "", 5},
      {"void m() { two(1,); }", 31, "", 5},
      {"void m() { two(1); }", 32, "", 5},
      {"void m() { two(1 2); }", 32, "", 5},
      {"void m() { show(1) }", 37, "", 5},
      {"void m() { int x; out(x); }", 33, "", 5},
      {"void m() { out(&show); }", 34, "show", 5},
      {"void m() { out(&5); }", 35, "", 5},
      {"void m() { y = 1; }", 36, "y", 5},
      {"void m() { 1 2; }", 37, "", 5},
      {"void m() { (1; }", 39, "", 5},
      {"void m() { 5 = 1; }", 43, "", 5},
      {"void m() { int x;\n x = show(1)\n; }", 46, "", 7},
      {"void m() { int x; show(1), x; }", 46, "", 5},
      {"void m() { if (show(1)) { } }", 46, "", 5},
      {"void m() { show(1) = 5; }", 46, "", 5},
      {"void m(I a, I b) { a ^ b; }", 51, "^", 5},
      {"void m(I i) { i++; }", 51, "++", 5},
      {"void m(I i) { --i; }", 51, "--", 5},
      {"void m(I c) { c ? 1; }", 53, ";", 5},
      {"void m() { ; }", 34, ";", 5},
      {"void m() {\n one(1);\n", 34, "", 6},
  };
  auto check = [](const std::string& program, const Case& c) {
    auto compiled = compileProgram(program);
    ASSERT_TRUE(compiled->error) << program;
    EXPECT_EQ(compiled->error->code, c.code) << program;
    EXPECT_EQ(compiled->error->text, c.text) << program;
    EXPECT_EQ(compiled->errorLine, c.line) << program;
  };
  for (const Case& c : declarationCases) check(c.program, c);
  for (const Case& c : bodyCases) check(calls + c.program, c);
}
