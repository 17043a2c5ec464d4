// veskc: compiles one vesk source file into Forth text (or stops after
// preprocessing, or dumps the code tree as XML). Exit status 0 after a
// complete run, 1 after the usage text, a missing or too long input, a
// compile error or a failed write to standard output.
#include "compile_options.h"
#include "diagnostic.h"
#include "driver.h"
#include "tool_frame.h"

int main(int argc, char** argv) {
  if (std::optional<int> status = startTool(argc, argv, "veskc", kUsageText, {}, OptionSyntax::Lenient)) return *status;
  if (argc < 2) {
    writeError(kUsageText);
    waitAfterUsage();
    return 1;
  }
  return finishStandardOutput("veskc", runCompiler(argc, argv));
}
