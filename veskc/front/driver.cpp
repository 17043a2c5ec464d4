// runCompiler and compileSource: the input checks, then the stages in their
// fixed order. Every stage's state lives until the run ends. Each stage
// catches its own compile error at its top level, writes its diagnostic and
// reports failure; the first failure ends the run.
//
// | stage            | top level     | files                                              |
// |------------------|---------------|----------------------------------------------------|
// | command line     | runCompiler   | front/compile_options, front/source_file           |
// | preprocessor     | preprocess    | front/preprocessor, directives, logical_line,      |
// |                  |               | macro_expansion, macro_table, condition_eval       |
// | lexer            | tokenize      | front/lexer, token_table                           |
// | parser           | runParser     | back/declarations, statements, expressions,        |
// |                  |               | scope_table, parser (token cursor), code_bit       |
// | optimizer        | runOptimizer  | back/optimizer                                     |
// | XML dump (/XML)  | dumpXml       | back/xml_dump                                      |
// | Forth generator  | generateForth | back/forth_generator, forth_translation,           |
// |                  |               | forth_writer, stack_words, stack_model             |
//
// Errors and their messages: front/compile_error; diagnostic heads and the
// two output streams: front/diagnostic.
#include "driver.h"

#include <cerrno>
#include <memory>
#include <new>
#include <string>

#include "declarations.h"
#include "diagnostic.h"
#include "forth_generator.h"
#include "lexer.h"
#include "run_reason.h"
#include "optimizer.h"
#include "parser.h"
#include "source_file.h"
#include "xml_dump.h"

int runCompiler(int argc, const char* const* argv) {
  try {
    auto pp = std::make_unique<Preprocessor>();
    CompileOptions options = parseCompileOptions(argc, argv, *pp);
    if (!options.inputPath) {
      writeError("Require a input.vesk specified.\n");
      return 1;
    }
    std::string source;
    errno = 0;
    switch (readSourceFile(*options.inputPath, source)) {
      case SourceRead::Ok: {
        int status = compileSource(options, *pp, source);
        if (status == 0) {
          noteAccount(*options.inputPath + ": " + std::to_string(source.size()) +
                      " characters compiled" +
                      (options.preprocessOnly ? " (preprocessed only)"
                       : options.xmlOutput    ? " (code tree as XML)"
                                              : " to Forth text"));
          reportAccount();
        }
        return status;
      }
      case SourceRead::Unreadable: {
        int error = errno != 0 ? errno : EIO;
        writeError("Require a input.vesk exists.\n");
        noteSystemReason(*options.inputPath, error);
        reportReason();
        return 1;
      }
      case SourceRead::TooLong:
        writeError("Require a input.vesk of at most 60000 characters.\n");
        noteReason(*options.inputPath, "more than 60000 characters");
        reportReason();
        return 1;
    }
    return 1;
  } catch (const std::bad_alloc&) {
    return 1;  // memory exhausted: the run ends with no diagnostic
  }
}

int compileSource(const CompileOptions& options, Preprocessor& pp, const std::string& source) {
  pp.fileName = *options.inputPath;
  if (!preprocess(pp, source.data(), source.size())) return 1;
  if (options.preprocessOnly) {
    writeOutput(pp.output + "\n");
    return 0;
  }

  auto lexer = std::make_unique<Lexer>();
  startLexer(*lexer, pp.output, *options.inputPath);
  if (!tokenize(*lexer)) return 1;

  auto parser = std::make_unique<Parser>();
  startParser(*parser, *lexer, *options.inputPath);
  if (!runParser(*parser)) return 1;
  if (options.optimize && !runOptimizer(*parser)) return 1;
  if (options.xmlOutput) {
    dumpXml(*parser);
    return 0;
  }

  // The Forth text is the normal output; after a generator error the text
  // written so far stays.
  return generateForth(*parser, *options.inputPath, options.hintComments) ? 0 : 1;
}
