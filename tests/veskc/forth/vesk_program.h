// Random vesk programs for the tests that run compiled programs on gforth.
// A program is held as a tree, so that the test can evaluate it by vesk's
// rules on its own and compare with what the compiled Forth prints. The
// printer writes the tree as vesk source, with parentheses only where the
// language's grouping needs them: every infix operator groups to the right,
// so chains such as "a - b - c" mean a - (b - c).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ExprKind { Number, Variable, Prefix, Infix, Conditional, Call };

struct Expr {
  ExprKind kind = ExprKind::Number;
  int32_t value = 0;  // Number
  std::string name;   // Variable: its name; Call: the word; Prefix, Infix: the operator
  std::vector<Expr>
      operands;  // Prefix: 1; Infix: left, right; Conditional: 3; Call: the I arguments
  std::vector<std::string> targets;  // Call: the variables that receive the O results
};

enum class StmtKind { Declare, Expression, If, Block };

struct Declarator {
  std::string name;
  bool hasValue = false;
  Expr value;
};

struct Stmt {
  StmtKind kind = StmtKind::Expression;
  std::vector<Declarator> declarators;  // Declare
  Expr expr;                            // Expression; If: the condition
  std::vector<Stmt> body;               // If: then-block; Block: its statements
  bool hasElse = false;
  std::vector<Stmt> otherwise;  // If: else-block
};

struct Parm {
  char parmClass = 'I';  // 'I', 'O' or 'R'
  std::string name;
};

struct Word {
  std::string name;
  std::vector<Parm> parms;
  bool defined = false;  // has a body; `show` is only declared
  std::vector<Stmt> body;

  bool hasResult() const { return !parms.empty() && parms.back().parmClass == 'R'; }
  int inputCount() const;
};

// Words in declaration order: `show` (declared, prints its input), then the
// defined words, `main` last. A word calls only earlier words and itself.
struct Program {
  std::vector<Word> words;
  const Word* find(const std::string& name) const;
};

// A program of a few words with locals in nested blocks, calls with O and R
// parameters, recursion under a guard that counts down, and every operator.
// Divisors are made odd ("(x | 1)"), so no division by zero ever happens.
Program randomProgram(uint32_t seed);

// The vesk source of `program`, one statement per line.
std::string programText(const Program& program);

// The number of tokens in `programText` (the compiler reads at most 1000).
int tokenCount(const Program& program);
