// The optimizer: constant folding with 32-bit wrap-around, the folds of "||",
// "&&" and "," that never drop a call or an assignment that would run,
// constant conditions, and the constant division by zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiled_program.h"

namespace {

// Inside t, a is parameter 0 and x and y are locals in slots 0 and 1.
const std::string kFrame =
    "extern int f(I x, R r);\n"
    "extern void show(I x);\n"
    "extern int g(I a, O b, O c, R r);\n"
    "void t(I a) { int x; int y;\n";

struct Case {
  const char* statement;
  const char* shape;
};

void expectFolded(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    auto program = compileProgram(kFrame + c.statement + "\n}\n", true);
    ASSERT_FALSE(program->error) << c.statement << ": error " << program->error->code;
    EXPECT_EQ(bodyShape(*program->parser, program->lastWord()), c.shape) << c.statement;
  }
}

}  // namespace

TEST(Optimizer, ArithmeticAndComparisons) {
  expectFolded({
      {"x = 2 + 3 * 4;", "colet(x.l0,14)"},
      {"x = 10 - 4 - 3;", "colet(x.l0,9)"},
      {"x = 12 / 6 / 2;", "colet(x.l0,4)"},
      {"x = -7 / 2;", "colet(x.l0,-3)"},
      {"x = 2147483647 + 1;", "colet(x.l0,-2147483648)"},
      {"x = 65536 * 65536;", "colet(x.l0,0)"},
      {"x = (-2147483647 - 1) / -1;", "colet(x.l0,-2147483648)"},
      {"x = 6 | 3;", "colet(x.l0,7)"},
      {"x = 6 & 3;", "colet(x.l0,2)"},
      {"x = 5 < 3;", "colet(x.l0,0)"},
      {"x = 3 < 5;", "colet(x.l0,1)"},
      {"x = -1 < 1;", "colet(x.l0,1)"},
      {"x = 3 <= 3;", "colet(x.l0,1)"},
      {"x = 3 > 3;", "colet(x.l0,0)"},
      {"x = 3 >= 4;", "colet(x.l0,0)"},
      {"x = 3 == 3;", "colet(x.l0,1)"},
      {"x = 3 != 3;", "colet(x.l0,0)"},
      {"x = !0;", "colet(x.l0,1)"},
      {"x = !5;", "colet(x.l0,0)"},
      {"x = !-3;", "colet(x.l0,0)"},
      {"x = ~5;", "colet(x.l0,-6)"},
      {"x = ~(1 + 1);", "colet(x.l0,-3)"},
      // A prefix "-" or "+" over a literal is a constant for the code bit
      // above it, but is never folded itself, nor is anything below it.
      {"x = -5 + 2;", "colet(x.l0,-3)"},
      {"x = +7 * 2;", "colet(x.l0,14)"},
      {"x = -5;", "colet(x.l0,cominus(5))"},
      {"x = -(1 + 2);", "colet(x.l0,cominus(coadd(1,2)))"},
      {"x = a + 0;", "colet(x.l0,coadd(a.p0,0))"},
      {"x = f(1 + 1) * 0;", "colet(x.l0,comul(f(2),0))"},
      {"x = g(1 + 1, &x, &y);", "colet(x.l0,g(2,&x.l0,&y.l1))"},
      {"show(2 * 3); y = 4 - 1;", "show(6); colet(y.l1,3)"},
  });
}

TEST(Optimizer, ShortCircuitAndSequence) {
  expectFolded({
      {"x = 3 || 0;", "colet(x.l0,1)"},
      {"x = 0 || 0;", "colet(x.l0,0)"},
      {"x = 2 && 3;", "colet(x.l0,1)"},
      {"x = 2 && 0;", "colet(x.l0,0)"},
      {"x = 0 && f(1);", "colet(x.l0,0)"},
      {"x = 1 || f(1);", "colet(x.l0,1)"},
      {"x = 0 || a;", "colet(x.l0,color(0,a.p0))"},
      {"x = 1 && a;", "colet(x.l0,coland(1,a.p0))"},
      {"x = a && 0;", "colet(x.l0,coland(a.p0,0))"},
      // The value of a || 5 is 1 or 0, never a itself: it stays as written.
      {"x = a || 5;", "colet(x.l0,color(a.p0,5))"},
      {"x = a || 0;", "colet(x.l0,color(a.p0,0))"},
      {"x = (a, 5);", "colet(x.l0,5)"},
      {"x = (a, -5);", "colet(x.l0,-5)"},
      {"x = (1, a);", "colet(x.l0,cocamma(1,a.p0))"},
      // A call or an assignment on the left of "," still has to run.
      {"x = (f(1), 5);", "colet(x.l0,cocamma(f(1),5))"},
      {"x = (y = 1, 5);", "colet(x.l0,cocamma(colet(y.l1,1),5))"},
      {"x = (a + -f(1), 5);", "colet(x.l0,cocamma(coadd(a.p0,cominus(f(1))),5))"},
      {"x = (1 ? f(1) : 2, 5);", "colet(x.l0,cocamma(cothrurv(f(1)),5))"},
      // ... unless folding has already removed it.
      {"x = (0 && f(1), 5);", "colet(x.l0,5)"},
      {"x = (0 ? f(1) : 2, 5);", "colet(x.l0,5)"},
  });
}

TEST(Optimizer, ConstantConditions) {
  expectFolded({
      {"x = 1 ? y : a;", "colet(x.l0,cothrurv(y.l1))"},
      {"x = 0 ? y : a;", "colet(x.l0,cothrurv(a.p0))"},
      {"x = (2 - 2) ? y : a;", "colet(x.l0,cothrurv(a.p0))"},
      {"x = a ? 1 + 1 : 2 * 2;", "colet(x.l0,coquest(a.p0,2,4))"},
      {"if (1) { show(1); } else { show(2); }", "cothru{show(1)}"},
      {"if (0) { show(1); } else { show(2); show(3); }", "cothru{show(2); show(3)}"},
      {"if (-1) { x = 1; }", "cothru{colet(x.l0,1)}"},
      // Without the chosen branch only the constant condition remains.
      {"if (0) { show(1); }", "cothru{0}"},
      {"if (1) { } else { show(2); }", "cothru{1}"},
      {"if (a) { x = 1 + 1; } else { if (2 > 1) { y = 0; } }",
       "coif(a.p0,{colet(x.l0,2)},{cothru{colet(y.l1,0)}})"},
  });
}

TEST(Optimizer, ConstantDivisionByZero) {
  for (const char* statement :
       {"x = 7 / 0;", "x = 7 / (1 - 1);", "x = 0 && 7 / 0;", "if (a) { } else { show(1 / 0); }"}) {
    auto folded = compileProgram(kFrame + statement + "}", true);
    ASSERT_TRUE(folded->error) << statement;
    EXPECT_EQ(folded->error->code, 80u) << statement;
    EXPECT_FALSE(compileProgram(kFrame + statement + "}", false)->error) << statement;
  }
  expectFolded({{"x = a / 0;", "colet(x.l0,codiv(a.p0,0))"}});
}
