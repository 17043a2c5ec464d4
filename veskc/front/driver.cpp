// compileSource: the stages in their fixed order. Every stage's state lives
// until the run ends.
#include "driver.h"

#include <memory>

#include "diagnostic.h"
#include "lexer.h"

int compileSource(const CompileOptions& options, Preprocessor& pp, const std::string& source) {
  pp.fileName = *options.inputPath;
  if (!preprocess(pp, source.data(), source.size())) return 1;
  if (options.preprocessOnly) {
    writeOutput(pp.output);
    writeOutput("\n");
    return 0;
  }

  auto lexer = std::make_unique<Lexer>();
  startLexer(*lexer, pp.output, *options.inputPath);
  if (!tokenize(*lexer)) return 1;

  // The back end plugs in here. The parser reads lexer->tokens and the
  // identifier table (with options.hintComments and the input path); then,
  // with options.optimize, the optimizer folds its code bits; then the XML
  // dump (options.xmlOutput) or the Forth generator writes standard output.
  // Each of them catches CCLError at its top level, writes its diagnostic
  // with reportDiagnostic and its own Stage, and returns false, after which
  // this function returns 1.
  return 0;
}
