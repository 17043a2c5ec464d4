// parseCompileOptions.
#include "compile_options.h"

// Each argument is read whole; no option takes the following argument as its value.
CompileOptions parseCompileOptions(int argc, const char* const* argv, Preprocessor& pp) {
  CompileOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg(argv[i]);
    // Definitions reach the preprocessor in argument order; "/DN=4" splits at the first "=" into
    // the name N and the text "4", while "/DN" and "/DN=" both give N an empty text.
    if (arg.starts_with("/D")) {
      std::string_view definition = arg.substr(2);
      size_t equals = definition.find('=');
      if (equals == std::string_view::npos)
        defineMacro(pp, definition, {});
      else
        defineMacro(pp, definition.substr(0, equals), definition.substr(equals + 1));
    } else if (arg == "/E") {
      options.preprocessOnly = true;
    } else if (arg == "/XML") {
      options.xmlOutput = true;
    } else if (arg == "/Od") {
      options.optimize = false;
    } else if (arg == "/O1") {
      options.optimize = true;
    } else if (arg == "/Xic") {
      options.hintComments = true;
    } else {
      // Any other argument, including an unlisted switch such as "/O2", replaces the input path.
      options.inputPath = std::string(arg);
    }
  }
  return options;
}
