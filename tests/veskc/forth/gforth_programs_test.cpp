// Compiled programs computed on a real Forth: each program is compiled by
// the real veskc with /Od, with /O1 and with /Od /Xic, and all of them run
// in one gforth session through the host-dialect prelude. Every program
// must show the values that vesk's rules give and leave the stack as it
// found it, whatever the options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gforth_run.h"
#include "tool_run.h"

namespace {

// One test program: the name starts the tag that keys its line of gforth output, and `shown` lists
// the values its `show` calls must print, in order.
struct Program {
  const char* name;
  const char* source;
  std::vector<int> shown;
};

// Each expected list can be traced by vesk's rules. In "outputs", divmod(-17, 5) truncates toward
// zero to q = -3, so m = -17 - (-3 * 5) = -2. split(1000) gives lo = 1000 & 255 = 232, hi = 1000 /
// 256 = 3 and r = 235. In "recursion", fact(13) = 6227020800 wraps to 6227020800 - 4294967296 =
// 1932053504.
const Program kPrograms[] = {
    {"example",
     "extern void show(I x);\n"
     "int twice(I a, R r) { r = a + a; }\n"
     "void main() { int v; v = twice(3); show(v); }\n",
     {6}},

    {"outputs",
     "extern void show(I x);\n"
     "void divmod(I a, I b, O q, O m) { q = a / b; m = a - q * b; }\n"
     "int split(I a, O lo, O hi, R r) { lo = a & 255; hi = a / 256; r = lo + hi; }\n"
     "int both(O x, O y, R r) { x = 1; y = 2; r = 3; }\n"
     "void viaParm(I a, O out) { int t; divmod(a, 3, &out, &t); }\n"
     "void main() {\n"
     "  int q, m, lo, hi, s;\n"
     "  divmod(17, 5, &q, &m); show(q); show(m);\n"
     "  divmod(0 - 17, 5, &q, &m); show(q); show(m);\n"
     "  s = split(1000, &lo, &hi); show(lo); show(hi); show(s);\n"
     "  show(both(&q, &q)); show(q);\n"  // the first output is stored last
     "  show(split(513, &lo, &hi) + lo * 10 + hi);\n"
     "  viaParm(10, &s); show(s);\n"
     "}\n",
     {3, 2, -3, -2, 232, 3, 235, 3, 1, 15, 3}},

    {"locals",
     "extern void show(I x);\n"
     "int mix(I p, I q, R r) {\n"
     "  int s = p * 10;\n"
     "  if (q > 0) { int t = q; int s = t + 100; r = s; } else { r = s; }\n"
     "  r = r + s;\n"
     "}\n"
     "void main() {\n"
     "  int a = 1;\n"
     "  { int a = 2; show(a); a = 20; show(a); }\n"
     "  show(a);\n"
     "  if (a) { int b = a + 2; int a = b * 10; show(a); show(b); }\n"
     "  show(a);\n"
     // A later block reuses the slot, and a local declared without a value
     // keeps what its slot holds.
     "  { int x = 5; }\n"
     "  { int y; show(y); }\n"
     "  show(mix(2, 5)); show(mix(2, 0)); show(a);\n"
     "}\n",
     {2, 20, 1, 30, 3, 1, 5, 125, 40, 1}},

    {"recursion",
     "extern void show(I x);\n"
     "int fact(I n, R r) { if (n < 2) { r = 1; } else { r = n * fact(n - 1); } }\n"
     "int fib(I n, R r) { if (n < 2) { r = n; } else { r = fib(n - 1) + fib(n - 2); } }\n"
     "void countdown(I n) { show(n); if (n > 0) { countdown(n - 1); } }\n"
     "void sumTo(I n, O total) {\n"
     "  int rest;\n"
     "  if (n == 0) { total = 0; } else { sumTo(n - 1, &rest); total = rest + n; }\n"
     "}\n"
     "void main() {\n"
     "  int t;\n"
     "  show(fact(5)); show(fib(10)); countdown(3); sumTo(4, &t); show(t);\n"
     "  show(fact(12)); show(fact(13));\n"
     "}\n",
     {120, 55, 3, 2, 1, 0, 10, 479001600, 1932053504}},

    {"arithmetic",
     "extern void show(I x);\n"
     "int id(I x, R r) { r = x; }\n"
     "void main() {\n"
     "  int a = id(7), b = id(3), z = id(0), m = id(-2147483647 - 1);\n"
     "  show(a - b - 1); show(a - b + 1); show(100 / a / b); show(a * b + 1);\n"
     "  show(-a / 2); show(a / -2); show(a | 8); show(a & 5); show(~a);\n"
     "  show(!a); show(!z); show(-a); show(+a);\n"
     "  show(m); show(m - 1); show(-m); show(2147483647 + b); show(65536 * 65536 + a);\n"
     "  show((a, b));\n"
     "}\n",
     {5, 3, 50, 22, -3, -3, 15, 5, -8, 0, 1, -7, 7, -2147483647 - 1, 2147483647, -2147483647 - 1,
      -2147483646, 7, 3}},

    {"comparisons",
     "extern void show(I x);\n"
     "int id(I x, R r) { r = x; }\n"
     "void main() {\n"
     "  int a = id(7), b = id(3), m = id(-2147483647 - 1);\n"
     "  show(a < b); show(b < a); show(a < a);\n"
     "  show(a <= b); show(b <= a); show(a <= a);\n"
     "  show(a > b); show(b > a); show(a > a);\n"
     "  show(a >= b); show(b >= a); show(a >= a);\n"
     "  show(a == b); show(a == a); show(a != b); show(a != a);\n"
     "  show(m < a); show(a < m);\n"
     "}\n",
     {0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0}},

    {"logic",
     "extern void show(I x);\n"
     "int id(I x, R r) { r = x; }\n"
     "void main() {\n"
     "  int a = id(7), b = id(3), z = id(0);\n"
     "  show(a || z); show(z || a); show(z || z);\n"
     "  show(a && b); show(a && z); show(z && a);\n"
     "  show(13 || 0); show(0 || 13); show(13 && 7); show(0 && 7);\n"
     "  show(a || 5); show(z || 5);\n"
     "  show((a || z) + (a && b));\n"
     "  show(a ? 11 : 22); show(z ? 11 : 22); show(z ? 1 : b ? 2 : 3); show(a < b ? a : b);\n"
     "  show(a + (b = 10)); show(b);\n"
     "  show(a = b = 4); show(a); show(b);\n"
     "  show(z = (a, 9));\n"
     "  show(z ? a = 1 : b = 2); show(a); show(b);\n"
     "}\n",
     {1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1, 2, 11, 22, 2, 3, 17, 10, 4, 4, 4, 9, 1, 1, 4}},

    {"statements",
     "extern void show(I x);\n"
     "int loud(I x, R r) { show(x); r = x; }\n"
     "int add3(I a, I b, I c, R r) { r = a * 100 + b * 10 + c; }\n"
     "void main() {\n"
     "  int x = 0, y;\n"
     "  x; x + 1; loud(1);\n"
     "  y = (loud(2), 5); show(y);\n"
     "  if (0) { show(99); }\n"
     "  if (1) { } else { show(98); }\n"
     "  if (x) { } else { x = 1; }\n"
     "  show(x);\n"
     "  if (x == 1) { show(10); if (y > 4) { show(11); } else { show(12); } } else { show(13); }\n"
     "  x = 0 && loud(3); show(x);\n"
     "  x = 1 || loud(4); show(x);\n"
     "  x = y && loud(5); show(x);\n"
     "  x ? loud(6) : loud(7);\n"
     "  show(loud(8) ? 20 : 30);\n"
     "  show(-loud(9));\n"
     "  show(loud(loud(3) + 1));\n"
     "  show(add3(1, loud(2), 3));\n"
     "}\n",
     {1, 2, 5, 1, 10, 11, 0, 1, 5, 1, 6, 8, 20, 9, -9, 3, 4, 4, 2, 123}},
};

// Each program is compiled once per option set here, so each program gets three tags and three
// lines in the one gforth run.
const std::vector<std::vector<std::string>> kModes = {{"/Od"}, {"/O1"}, {"/Od", "/Xic"}};

// Builds the key of one compiled program: the name, then each option without its first character,
// e.g. "outputs" with {"/Od", "/Xic"} gives "outputs.Od.Xic".
std::string tag(const Program& program, const std::vector<std::string>& mode) {
  std::string text = program.name;
  for (const std::string& option : mode) text += "." + option.substr(1);
  return text;
}

// Every program in every mode is compiled first and the Forth texts are joined into one batch,
// each followed by the line that runs its `main`, so gforth starts only once.
TEST(ForthOnGforth, ProgramsShowTheirValuesWithEveryOption) {
  ASSERT_TRUE(gforthFound()) << "gforth is needed (scripts/install-deps.sh installs it)";
  // veskc runs with this directory as its working directory, which is why it is given only the
  // bare file name.
  TempDir dir;
  std::string batch;
  for (const Program& program : kPrograms) {
    writeFile(dir / (std::string(program.name) + ".vesk"), std::string(program.source));
    for (const std::vector<std::string>& mode : kModes) {
      std::vector<std::string> args = mode;
      args.push_back(std::string(program.name) + ".vesk");
      ToolResult compiled = runTool("veskc", args, dir.path());
      // A failed compile stops the test here, since no batch line could be built for it; the tag
      // tells which mode failed.
      ASSERT_EQ(compiled.exitCode, 0) << tag(program, mode) << ": " << compiled.err;
      EXPECT_EQ(compiled.err, "");
      // The program's Forth text is appended, then the line that runs its `main`, writes the
      // tagged results and clears the stack. Because the stack is cleared, a program that
      // unbalances it does not shift the results of the ones after it.
      batch += compiled.out + runMainLine(tag(program, mode));
    }
  }
  // If gforth aborts partway, the lines of every later program are absent, so their lookups come
  // back empty.
  std::string output = runOnGforth(batch);
  MainLines lines = mainLines(output);
  for (const Program& program : kPrograms) {
    for (const std::vector<std::string>& mode : kModes) {
      std::string name = tag(program, mode);
      // An empty line means gforth stopped before this program finished; the failure then prints
      // the whole gforth output instead of the source.
      std::string line = lines.find(name);
      // The expected line ends in "| 0 ", so a program that showed the right values but left items
      // on the stack still fails.
      EXPECT_EQ(line, expectedMainLine(name, program.shown))
          << (line.empty() ? "gforth stopped early:\n" + output : program.source);
    }
  }
}

}  // namespace
