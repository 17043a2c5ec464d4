// Writing a program tree as vesk source. Every token stands apart, so that
// neighbouring operators never run together ("- -1" and not "--1"). A
// child in the left place is bracketed when it binds no tighter than its
// parent, a child in the right place only when it binds looser: that is
// what right grouping means. A conditional swallows everything that
// follows it, so it is bracketed on the left of any operator too.
#include <string_view>

#include "vesk_program.h"

int Word::inputCount() const {
  int count = 0;
  for (const Parm& parm : parms) count += parm.parmClass == 'I' ? 1 : 0;
  return count;
}

// Returns the first word with that name, or nullptr when there is none.
const Word* Program::find(const std::string& name) const {
  for (const Word& word : words)
    if (word.name == name) return &word;
  return nullptr;
}

namespace {

// A higher level binds tighter; primaries (numbers, variables, calls, prefix expressions) never
// need brackets.
constexpr int kPrimaryLevel = 17;
constexpr int kConditionalLevel = 12;
constexpr int kCommaLevel = 10;

int infixLevel(const std::string& op) {
  if (op == "*" || op == "/") return 16;
  if (op == "+" || op == "-" || op == "|" || op == "&") return 15;
  if (op == "||" || op == "&&") return 13;
  if (op == "=") return 11;
  if (op == ",") return kCommaLevel;
  // Any operator not named above falls through to the comparison level.
  return 14;  // the comparisons
}

int level(const Expr& e) {
  if (e.kind == ExprKind::Infix) return infixLevel(e.name);
  if (e.kind == ExprKind::Conditional) return kConditionalLevel;
  return kPrimaryLevel;
}

struct Printer {
  std::string text;
  int tokens = 0;
  int indent = 0;
  bool lineStart = true;

  // A space goes before every token except the first on a line, so tokens never merge; the count
  // is what tokenCount reports.
  void token(std::string_view t) {
    if (!lineStart) text += ' ';
    text += t;
    lineStart = false;
    ++tokens;
  }

  void newline() {
    text += '\n';
    text.append(static_cast<size_t>(2 * indent), ' ');
    lineStart = true;
  }

  void bracketed(const Expr& e) {
    token("(");
    expr(e, true);
    token(")");
  }

  void expr(const Expr& e, bool allowComma) {
    // A comma where one is not allowed (in an argument, an initializer, a condition or a left
    // operand) is bracketed, since it would otherwise read as a separator or regroup.
    if (!allowComma && level(e) == kCommaLevel) return bracketed(e);
    switch (e.kind) {
      case ExprKind::Number: return token(std::to_string(e.value));
      case ExprKind::Variable: return token(e.name);
      case ExprKind::Prefix:
        token(e.name);
        // A non-primary operand is bracketed, e.g. -(a + b) rather than "- a + b".
        if (level(e.operands[0]) < kPrimaryLevel) return bracketed(e.operands[0]);
        return expr(e.operands[0], false);
      case ExprKind::Infix: {
        const Expr& left = e.operands[0];
        const Expr& right = e.operands[1];
        // Under right grouping a left child at the same level needs brackets: the tree (a - b) - c
        // prints as "( a - b ) - c", while a - (b - c) prints as "a - b - c".
        if (level(left) <= level(e) || left.kind == ExprKind::Conditional)
          bracketed(left);
        else
          expr(left, false);
        token(e.name);
        // The right child is bracketed only when it binds looser; otherwise it carries on the
        // right-grouped chain.
        if (level(right) < level(e)) return bracketed(right);
        // allowComma is passed down so a comma at the end of a chain is printed bare only where
        // the whole expression allows one.
        return expr(right, allowComma);
      }
      case ExprKind::Conditional:
        // A condition that is itself a conditional, or binds looser (assignment, comma), is
        // bracketed so that "?" attaches to the whole condition.
        if (level(e.operands[0]) <= kConditionalLevel)
          bracketed(e.operands[0]);
        else
          expr(e.operands[0], false);
        token("?");
        // The middle branch is closed by ":", so anything can stand there without brackets.
        expr(e.operands[1], true);
        token(":");
        return expr(e.operands[2], false);
      case ExprKind::Call:
        token(e.name);
        token("(");
        for (size_t k = 0; k < e.operands.size(); ++k) {
          if (k > 0) token(",");
          expr(e.operands[k], false);
        }
        for (size_t k = 0; k < e.targets.size(); ++k) {
          // Targets follow the inputs as "& name", with a comma before each except when it is the
          // very first argument.
          if (k > 0 || !e.operands.empty()) token(",");
          token("&");
          token(e.targets[k]);
        }
        return token(")");
    }
  }

  void block(const std::vector<Stmt>& body) {
    token("{");
    ++indent;
    for (const Stmt& s : body) {
      newline();
      statement(s);
    }
    --indent;
    newline();
    token("}");
  }

  void statement(const Stmt& s) {
    switch (s.kind) {
      case StmtKind::Declare:
        token("int");
        for (size_t k = 0; k < s.declarators.size(); ++k) {
          if (k > 0) token(",");
          token(s.declarators[k].name);
          if (!s.declarators[k].hasValue) continue;
          token("=");
          expr(s.declarators[k].value, false);
        }
        return token(";");
      case StmtKind::Expression: expr(s.expr, true); return token(";");
      case StmtKind::If:
        token("if");
        token("(");
        expr(s.expr, false);
        token(")");
        block(s.body);
        if (!s.hasElse) return;
        token("else");
        return block(s.otherwise);
      case StmtKind::Block: return block(s.body);
    }
  }

  void word(const Word& w) {
    if (!w.defined) token("extern");
    // The return type is int exactly when the last parameter is R, matching hasResult.
    token(w.hasResult() ? "int" : "void");
    token(w.name);
    token("(");
    for (size_t k = 0; k < w.parms.size(); ++k) {
      if (k > 0) token(",");
      token(std::string(1, w.parms[k].parmClass));
      token(w.parms[k].name);
    }
    token(")");
    if (w.defined)
      block(w.body);
    else
      token(";");
    newline();
  }
};

// Both programText and tokenCount print the whole program; each takes a different part of the one
// result.
Printer print(const Program& program) {
  Printer printer;
  for (const Word& w : program.words) printer.word(w);
  return printer;
}

}  // namespace

std::string programText(const Program& program) { return print(program).text; }

int tokenCount(const Program& program) { return print(program).tokens; }
