// runParser and runOptimizer: compile errors become one diagnostic each.
#include "back_stages.h"

#include "declarations.h"
#include "diagnostic.h"
#include "optimizer.h"

// Parses the whole program. A CCLError raised at any depth of the parser ends the parse here, and
// the diagnostic names the line of the token under the cursor.
bool runParser(Parser& p) {
  try {
    parseProgram(p);
  } catch (const CCLError& error) {
    reportDiagnostic(Stage::Parser, p.fileName, parserLine(p), error);
    return false;
  }
  return true;
}

// Same pattern for the optimizer, but 0 is passed as the line instead of a token's line.
bool runOptimizer(Parser& p) {
  try {
    optimizeProgram(p);
  } catch (const CCLError& error) {
    reportDiagnostic(Stage::Optimizer, p.fileName, 0, error);
    return false;
  }
  return true;
}
