// veskc: compiles one vesk source file into Forth text (or stops after
// preprocessing, or dumps the code tree as XML). Exit status 0 after a
// complete run, 1 after the usage text, a missing input or a compile error.
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "compile_options.h"
#include "diagnostic.h"
#include "driver.h"
#include "preprocessor.h"
#include "source_file.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    writeError(kUsageText);
    (void)std::getchar();
    return 1;
  }
  try {
    auto pp = std::make_unique<Preprocessor>();
    CompileOptions options = parseCompileOptions(argc, argv, *pp);
    if (!options.inputPath) {
      writeError("Require a input.vesk specified.\n");
      return 1;
    }
    std::string source;
    if (!readSourceFile(*options.inputPath, source)) {
      writeError("Require a input.vesk exists.\n");
      return 1;
    }
    return compileSource(options, *pp, source);
  } catch (const std::bad_alloc&) {
    return 1;  // memory exhausted: the run ends with no diagnostic
  }
}
