// compileSource: the stages in their fixed order. Every stage's state lives
// until the run ends.
#include "driver.h"

#include <memory>

#include "back_stages.h"
#include "diagnostic.h"
#include "forth_generator.h"
#include "lexer.h"
#include "parser.h"
#include "xml_dump.h"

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

  auto parser = std::make_unique<Parser>();
  startParser(*parser, *lexer, *options.inputPath, options.hintComments);
  if (!runParser(*parser)) return 1;
  if (options.optimize && !runOptimizer(*parser)) return 1;
  if (options.xmlOutput) {
    dumpXml(*parser);
    return 0;
  }

  // The Forth text is the normal output; after a generator error the text
  // written so far stays.
  return generateForth(*parser, *options.inputPath) ? 0 : 1;
}
