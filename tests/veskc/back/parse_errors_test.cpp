// The parser's errors at its capacities, through the real veskc: programs
// built by repetition (16 parameters, 300 code bits, 50 scope entries, 16
// pending operators) with the diagnostic line each must give. The line is
// that of the token the parser stands on when it finds the fault. Every other
// parser error is a golden case in ../cases (err_003_... to err_056_...).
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
    // The comma after the 16th parameter is passed before the count is checked.
    {"void p(" + numbered("I a", 16, ", ") + "\n       I a16);",
     "(2) : error C011: Too many parms in decl\n"},
    // The coleave code bit is made after the closing brace.
    {"void m() {\n" + repeat("  1;\n", 299) + "}", "(301) : error C024: Too many code bits!\n"},
    {numbered("void w", 50, "();\n") + "void w50();",
     "(51) : error C027: Too many compiler tokens\n"},
    {numbered("void w", 49, "();\n") + "void w49(I p);",
     "(50) : error C027: Too many compiler tokens\n"},
    {kCalls + "void m(I a) {\n  a" + repeat(" + a", 17) + ";\n}",
     "(6) : error C040: Too complex expression.\n"},
    {kCalls + "void m(I a) {\n  int x;\n  x = a" + repeat(" + a", 16) + ";\n}",
     "(7) : error C040: Too complex expression.\n"},
    {kCalls + "void m(I a) {\n  a" + repeat(" + a", 16) + " ? a : a;\n}",
     "(6) : error C040: Too complex expression.\n"},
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
