// Runaway expansion and deep nesting end with one preprocessor diagnostic
// and exit 1 (or, in #if, a failed evaluation), never with a crash. Only the
// outcome is checked here; the time and memory these inputs take are
// measured by the benchmark in bench/.
#include <gtest/gtest.h>

#include "repeat_text.h"
#include "tool_run.h"

namespace {

// Each run gets a fresh temporary directory with the source as p.vesk, and veskc runs inside it
// with the file name after all options, so every diagnostic starts with "p.vesk(".
ToolResult run(const std::string& source, std::vector<std::string> args) {
  TempDir dir;
  writeFile(dir / "p.vesk", source);
  args.push_back("p.vesk");
  return runTool("veskc", args, dir.path());
}

// Only the start and end of the line are checked, so the line number in a diagnostic can be
// anything; counting line feeds proves that exactly one diagnostic was written.
void expectOneDiagnostic(const ToolResult& r, const std::string& tail) {
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("p.vesk(")) << r.err;
  EXPECT_TRUE(r.err.ends_with(") : error " + tail)) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

const std::string kTooLarge = "C069: Internal error PP1.\n";
const std::string kTooDeep = "p.vesk(1) : error C071: Depth of pre-process level exceeded.\n";

// Fully expanded, A_i is 2^i copies of x, so A59 would be 2^59 of them; the diagnostic is expected
// even though no line of the source uses a macro.
TEST(Bounds, BodiesThatDoubleAtEveryDefinition) {
  std::string source = "#define A0 x\n";
  for (int i = 1; i < 60; ++i)
    source += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" +
              std::to_string(i - 1) + "\n";
  expectOneDiagnostic(run(source, {"/E"}), kTooLarge);
}

// F repeats its argument 8 times, so 30 nested calls would make 8^30 copies of 1.
TEST(Bounds, ArgumentsUsedManyTimesAtEveryLevel) {
  std::string source =
      "#define F(a) a a a a a a a a\n" + repeat("F(", 30) + "1" + repeat(")", 30) + "\n";
  expectOneDiagnostic(run(source, {}), kTooLarge);
}

// This is the doubling of the first test, built from /D options: A39 would expand to 2^39 copies
// of x.
TEST(Bounds, DefinitionTextsThatDoubleOnUse) {
  std::vector<std::string> args{"/DA0=x"};
  for (int i = 1; i < 40; ++i)
    args.push_back("/DA" + std::to_string(i) + "=A" + std::to_string(i - 1) + " A" +
                   std::to_string(i - 1));
  expectOneDiagnostic(run("A39\n", args), kTooLarge);
}

// Each definition reaches A again, either directly, through B, twice, or inside parentheses, and
// every one ends with the depth error rather than the size error.
TEST(Bounds, DefinitionTextsThatLeadBackToTheirMacro) {
  const std::vector<std::string> cases[] = {
      {"/DA=A"}, {"/DA=B", "/DB=A"}, {"/DA=A A"}, {"/DA=(A)"}};
  for (const auto& args : cases) {
    ToolResult r = run("A\n", args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kTooDeep) << testing::PrintToString(args);
  }
}

TEST(Bounds, NestedMacroArguments) {
  std::string define = "#define F(a) a\n";
  // Much deeper nesting also rescans so much text that the expansion budget
  // runs out first (error 69).
  ToolResult deep = run(define + repeat("F(", 1100) + repeat(")", 1100) + "\n", {});
  EXPECT_EQ(deep.exitCode, 1);
  EXPECT_EQ(deep.err, "p.vesk(2) : error C071: Depth of pre-process level exceeded.\n");

  // At 900 levels the expansion completes; the #define line leaves an empty line in the output
  // before x.
  ToolResult fine = run(define + repeat("F(", 900) + "x" + repeat(")", 900) + "\n", {"/E"});
  EXPECT_EQ(fine.exitCode, 0);
  EXPECT_EQ(fine.out, "\nx\n\n");
}

// 199 definitions chain M0 to M198. The expected output has one empty line for each #define, then
// 199 blanks before end, matching the 199 macros replaced along the chain.
TEST(Bounds, ChainThroughTheWholeMacroTable) {
  std::string source;
  for (int i = 0; i < 198; ++i)
    source += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + "\n";
  source += "#define M198 end\nM0\n";
  ToolResult r = run(source, {"/E"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, std::string(199, '\n') + std::string(199, ' ') + "end\n\n");
}

// With 59000 open and only 100 closed parentheses, evaluation fails without any diagnostic, the
// #if branch is skipped, and the #else text is kept with exit 0.
TEST(Bounds, DeepParenthesesInConditionFailQuietly) {
  ToolResult r = run(
      "#if " + repeat("(", 59000) + "1" + repeat(")", 100) + "\nno\n#else\nyes\n#endif\n", {"/E"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "\n\n\nyes\n\n\n");
}

}  // namespace
