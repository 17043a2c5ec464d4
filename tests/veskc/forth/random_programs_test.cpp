// Random programs: a few hundred seeded programs, each compiled without and
// with optimization and run on gforth in one session, must show what the
// test's own evaluation of the same program gives.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "compiled_program.h"
#include "forth_generator.h"
#include "gforth_run.h"
#include "vesk_eval.h"
#include "vesk_program.h"

namespace {

// Programs above kMaxProgramTokens stay under the compiler's limit of 1000 tokens. Programs whose
// evaluation needs more than kMaxCalls calls are skipped, and at most kMaxReportedFailures
// mismatches are printed in full.
constexpr int kProgramCount = 300;
constexpr int kMaxProgramTokens = 900;
constexpr int kMaxCalls = 4000;
constexpr int kMaxReportedFailures = 5;

// One accepted program: its seed (also its tag), its tree, the source printed from that tree, and
// the values the evaluator saw it show.
struct Case {
  uint32_t seed = 0;
  Program program;
  std::string text;
  std::vector<int32_t> shown;
};

// What the programs use, so that a generator that stopped making some
// construct does not go unnoticed.
void countConstructs(const Expr& e, std::set<std::string>& seen) {
  // Operators are recorded by their spelling, so "-" covers both prefix and infix minus.
  if (e.kind == ExprKind::Prefix || e.kind == ExprKind::Infix) seen.insert(e.name);
  if (e.kind == ExprKind::Conditional) seen.insert("?:");
  if (e.kind == ExprKind::Call && !e.targets.empty()) seen.insert("O targets");
  for (const Expr& operand : e.operands) countConstructs(operand, seen);
}

void countConstructs(const std::vector<Stmt>& body, std::set<std::string>& seen) {
  for (const Stmt& s : body) {
    countConstructs(s.expr, seen);
    if (s.kind == StmtKind::If) seen.insert("if");
    if (s.kind == StmtKind::Block) seen.insert("block");
    for (const Declarator& d : s.declarators) {
      seen.insert("int");
      if (d.hasValue) countConstructs(d.value, seen);
    }
    countConstructs(s.body, seen);
    countConstructs(s.otherwise, seen);
  }
}

std::vector<Case> makeCases() {
  std::vector<Case> cases;
  // Seeds are tried from 1 upward until kProgramCount programs are accepted; rejected seeds are
  // simply passed over, so the same seeds are chosen on every run.
  for (uint32_t seed = 1; static_cast<int>(cases.size()) < kProgramCount; ++seed) {
    Case c;
    c.seed = seed;
    c.program = randomProgram(seed);
    if (tokenCount(c.program) > kMaxProgramTokens) continue;
    Evaluation evaluation = evaluate(c.program, kMaxCalls);
    // A program cut off by the call limit has no complete expected output, so it is left out.
    if (!evaluation.finished) continue;
    c.text = programText(c.program);
    c.shown = std::move(evaluation.shown);
    cases.push_back(std::move(c));
  }
  return cases;
}

std::string tag(const Case& c, bool optimize) {
  return std::to_string(c.seed) + (optimize ? ".O1" : ".Od");
}

TEST(RandomPrograms, ShowWhatTheirEvaluationGivesWithAndWithoutOptimizing) {
  ASSERT_TRUE(gforthFound()) << "gforth is needed (scripts/install-deps.sh installs it)";
  std::vector<Case> cases = makeCases();

  std::set<std::string> seen;
  for (const Case& c : cases)
    for (const Word& w : c.program.words) countConstructs(w.body, seen);
  // Each construct must appear in at least one accepted program; otherwise the comparison with
  // gforth would never exercise it.
  for (const char* construct :
       {"!=", "==", "<=", "<", ">=", ">", "||", "&&",        "+",  "-",     "*",  "/",
        "|",  "&",  ",",  "=", "!",  "~", "?:", "O targets", "if", "block", "int"})
    EXPECT_TRUE(seen.count(construct)) << "no program uses " << construct;

  std::string batch;
  for (const Case& c : cases) {
    for (bool optimize : {false, true}) {
      auto compiled = compileProgram(c.text, optimize);
      ASSERT_FALSE(compiled->error) << "error " << compiled->error->code << " in\n" << c.text;
      // The Forth text is produced from the compiled parser; "random.vesk" is only the file name
      // passed along with it.
      ForthOutput forth = forthText(*compiled->parser, "random.vesk");
      ASSERT_FALSE(forth.error) << "error " << forth.error->code << " in\n" << c.text;
      batch += forth.text + runMainLine(tag(c, optimize));
    }
  }
  std::string output = runOnGforth(batch);
  MainLines lines = mainLines(output);

  int failures = 0;
  for (const Case& c : cases) {
    for (bool optimize : {false, true}) {
      std::string name = tag(c, optimize);
      // The evaluator records int32_t values; they are copied to int to match expectedMainLine's
      // parameter.
      std::vector<int> shown(c.shown.begin(), c.shown.end());
      std::string line = lines.find(name);
      if (line == expectedMainLine(name, shown)) continue;
      // Failures past the fifth are still counted but not printed, so the final check reports the
      // true total without flooding the log.
      if (++failures > kMaxReportedFailures) continue;
      ADD_FAILURE() << "seed " << c.seed << (optimize ? " /O1" : " /Od") << "\nexpected "
                    << expectedMainLine(name, shown) << "\ngforth   " << line << "\n"
                    << c.text;
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
