#include "veskc_program_shapes.h"

namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string nestedParentheses(int n) {
  return "void m(I a) { a = " + repeat("(", n) + "a" + repeat(")", n) + "; }\n";
}

std::string nestedBlocks(int n) { return "void m() { " + repeat("{", n) + repeat("}", n) + " }\n"; }

std::string nestedIfs(int n) {
  return "void m(I a) { " + repeat("if (a) { ", n) + repeat("}", n) + " }\n";
}

std::string nestedConditionals(int n) {
  return "void m(I a) { a = " + repeat("a ? ", n) + "a" + repeat(" : a", n) + "; }\n";
}

// A sum grouped from the left, so that no operator waits: the longest
// expression the operator stack allows.
std::string longSum(int n) {
  return "void m(I a) { a = " + repeat("(", n) + "a" + repeat(" + a)", n) + "; }\n";
}

// The same sum of constants, which the optimizer folds to one number.
std::string constantSum(int n) {
  return "void m(I a) { a = " + repeat("(", n) + "1" + repeat(" + 2)", n) + "; }\n";
}

std::string nestedCalls(int n) {
  return "extern int f(I x, R r);\nvoid m(I a) { a = " + repeat("f(", n) + "a" + repeat(")", n) +
         "; }\n";
}

std::string manyStatements(int n) { return "void m(I a) { " + repeat("a = a + 1; ", n) + "}\n"; }

std::string manyWords(int n) {
  std::string source;
  for (int k = 0; k < n; ++k)
    source += "void w" + std::to_string(k) + "(I a) { a = a + " + std::to_string(k) + "; }\n";
  return source;
}

// Declarations are the most tokens per code bit.
std::string manyDeclarations(int n) {
  std::string source;
  for (int k = 0; k < n; ++k)
    source += "extern void w" + std::to_string(k) + "(I a, I b, I c, I d, I e, I f, I g, I h);\n";
  return source;
}

std::string manyLocals(int n) {
  std::string names;
  for (int k = 0; k < n; ++k) names += (k == 0 ? "v" : ", v") + std::to_string(k);
  return "void m() { int " + names + "; }\n";
}

// A body that doubles at every #define, used once in a program: the macro
// blow-up as far as the lexer lets it through.
std::string doublingMacro(int n) {
  std::string source = "#define A0 a\n";
  for (int k = 1; k <= n; ++k)
    source += "#define A" + std::to_string(k) + " (A" + std::to_string(k - 1) + " + A" +
              std::to_string(k - 1) + ")\n";
  return source + "void m(I a) { a = A" + std::to_string(n) + "; }\n";
}

}  // namespace

std::vector<ProgramShape> programShapes() {
  return {
      {"parentheses nested", nestedParentheses},
      {"blocks nested", nestedBlocks},
      {"if statements nested", nestedIfs},
      {"conditionals nested", nestedConditionals},
      {"longest sum", longSum},
      {"longest constant sum", constantSum},
      {"calls nested", nestedCalls},
      {"most statements in a word", manyStatements},
      {"most words", manyWords},
      {"most tokens (declarations)", manyDeclarations},
      {"most locals", manyLocals},
      {"doubling macro through the compiler", doublingMacro},
  };
}
