// Every error of the parser through the real veskc: one small program per
// case with the diagnostic line it must give. The line is that of the token
// the parser stands on when it finds the fault, or of the last token once the
// tokens have run out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../repeat_text.h"
#include "tool_run.h"

namespace {

// Words that the body cases call; the body itself starts on line 5.
const std::string kCalls =
    "extern int one(I x, R r);\nextern void two(I x, I y);\nextern void out(O v);\n"
    "extern void show(I x);\n";

std::string numbered(const std::string& before, int count, const std::string& after) {
  std::string out;
  for (int k = 0; k < count; ++k) out += before + std::to_string(k) + after;
  return out;
}

struct Case {
  std::string program;
  std::string diagnostic;  // without the leading "p.vesk"
};

const std::vector<Case> kCases = {
    {"x", "(1) : error C003: \"extern\", \"void\" or \"int\" expected!\n"},
    {"void f();\n\n5", "(3) : error C003: \"extern\", \"void\" or \"int\" expected!\n"},
    {"void f;", "(1) : error C005: expect '('\n"},
    {"extern 5", "(1) : error C006: expect \"void\" or \"int\"\n"},
    {"void f(X a);", "(1) : error C006: expect \"void\" or \"int\"\n"},
    {"void f(I a, );", "(1) : error C006: expect \"void\" or \"int\"\n"},
    {"void f(I 5);", "(1) : error C007: parm name \"5\" mustn't be reserved name!\n"},
    {"void f(I a,\n       I int);", "(2) : error C007: parm name \"int\" mustn't be reserved name!\n"},
    {"void f(I a;", "(1) : error C008: expect ',' or ')'!\n"},
    {"void f()\n  x = 1;", "(2) : error C009: expect '{'\n"},
    {"void 5();", "(1) : error C010: decl name \"5\" mustn't be reserved name!\n"},
    {"void if();", "(1) : error C010: decl name \"if\" mustn't be reserved name!\n"},
    {"\nvoid\n\n", "(2) : error C010: decl name \"\" mustn't be reserved name!\n"},
    // The comma after the 16th parameter is passed before the count is checked.
    {"void p(" + numbered("I a", 16, ", ") + "\n       I a16);", "(2) : error C011: Too many parms in decl\n"},
    {"void f() {\n  int a = 1, b c;\n}", "(2) : error C015: expected ',' or ';'\n"},
    {"void f() {\n  int a", "(2) : error C015: expected ',' or ';'\n"},
    {"void g(O a, I b)\n;", "(2) : error C021: expect O or R, not I\n"},
    {"int f(I a, R r, I b);", "(1) : error C023: expect no more parms\n"},
    {"int f(R r, R s);", "(1) : error C023: expect no more parms\n"},
    // The coleave code bit is made after the closing brace.
    {"void m() {\n" + repeat("  1;\n", 299) + "}", "(301) : error C024: Too many code bits!\n"},
    {numbered("void w", 50, "();\n") + "void w50();", "(51) : error C027: Too many compiler tokens\n"},
    {numbered("void w", 49, "();\n") + "void w49(I p);", "(50) : error C027: Too many compiler tokens\n"},
    {"void h(R r);", "(1) : error C041: Unmatch return type for \"h\".\n"},
    {"int k(I a);", "(1) : error C041: Unmatch return type for \"k\".\n"},
    {kCalls + "void show(I x) { }\nvoid show(I x) { }", "(6) : error C056: \"show\" is already defined!\n"},

    {kCalls + "void m(I a) {\n  if (a) show(a);\n}", "(6) : error C009: expect '{'\n"},
    {kCalls + "void m(I a) {\n  if (a) { }\n  else if (a) { }\n}", "(7) : error C009: expect '{'\n"},
    {kCalls + "void m(I a) {\n  if a { }\n}", "(6) : error C012: expect '(' after if\n"},
    {kCalls + "void m(I a) {\n  if (a a) { }\n}", "(6) : error C013: expect ')' after if condition\n"},
    {kCalls + "void m() {\n  show;\n}", "(6) : error C017: expect '(' after func call\n"},
    {kCalls + "void m() {\n  two(1, 2, 3);\n}", "(6) : error C030: Too many parameters in call\n"},
    {kCalls + "void m() {\n  two();\n}", "(6) : error C031: Too few parameters in call\n"},
    {kCalls + "void m() {\n  two(1,);\n}", "(6) : error C031: Too few parameters in call\n"},
    {kCalls + "void m() {\n  two(1);\n}", "(6) : error C032: except ','\n"},
    {kCalls + "void m() {\n  two(1 2);\n}", "(6) : error C032: except ','\n"},
    {kCalls + "void m() {\n  int x;\n  out(x);\n}", "(7) : error C033: except '&' at O parm\n"},
    {kCalls + "void m() {\n  out(&show);\n}", "(6) : error C034: \"show\" isn't expression. pass an expression.\n"},
    {kCalls + "void m() {\n  ;\n}", "(6) : error C034: \";\" isn't expression. pass an expression.\n"},
    {kCalls + "void m() {\n  show(1);\n\n", "(6) : error C034: \"\" isn't expression. pass an expression.\n"},
    {kCalls + "void m() {\n  out(&5);\n}", "(6) : error C035: Internal error 2\n"},
    {kCalls + "void m() {\n  show(y);\n}", "(6) : error C036: \"y\" is undefined. define at first.\n"},
    {kCalls + "void m() {\n  show(1)\n  show(2);\n}", "(7) : error C037: expect ';'.\n"},
    {kCalls + "void m() {\n  int x;\n  x = (1 + 2;\n}", "(7) : error C039: expect ')'.\n"},
    {kCalls + "void m(I a) {\n  a" + repeat(" + a", 17) + ";\n}", "(6) : error C040: Too complex expression.\n"},
    {kCalls + "void m(I a) {\n  int x;\n  x = a" + repeat(" + a", 16) + ";\n}",
     "(7) : error C040: Too complex expression.\n"},
    {kCalls + "void m(I a) {\n  a" + repeat(" + a", 16) + " ? a : a;\n}",
     "(6) : error C040: Too complex expression.\n"},
    {kCalls + "void m() {\n  5 = 1;\n}", "(6) : error C043: A variable is needed for substitution operator.\n"},
    // A fault found when the operator is reduced names the token that ended it.
    {kCalls + "void m() {\n  int x;\n  x = show(1)\n  ;\n}", "(8) : error C046: The function must return value.\n"},
    {kCalls + "void m() {\n  int x;\n  show(1), x;\n}", "(7) : error C046: The function must return value.\n"},
    {kCalls + "void m() {\n  if (show(1)) { }\n}", "(6) : error C046: The function must return value.\n"},
    {kCalls + "void m() {\n  show(1) = 5;\n}", "(6) : error C046: The function must return value.\n"},
    {kCalls + "void m() {\n  one(show(1));\n}", "(6) : error C046: The function must return value.\n"},
    {kCalls + "void m(I a, I b) {\n  a ^ b;\n}", "(6) : error C051: The operator \"^\" is not supported.\n"},
    {kCalls + "void m(I i) {\n  i++;\n}", "(6) : error C051: The operator \"++\" is not supported.\n"},
    {kCalls + "void m(I i) {\n  --i;\n}", "(6) : error C051: The operator \"--\" is not supported.\n"},
    {kCalls + "void m(I c) {\n  c ? 1;\n}", "(6) : error C053: (Undefined)\n"},
};

}  // namespace

TEST(ParseErrors, DiagnosticLinePerProgram) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.program);
    TempDir dir;
    writeFile(dir / "p.vesk", c.program);
    ToolResult result = runTool("veskc", {"/XML", "p.vesk"}, dir.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "p.vesk" + c.diagnostic);
  }
}
