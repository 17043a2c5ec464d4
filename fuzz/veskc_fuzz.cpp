// Fuzz target: the whole veskc run in process, from the command line to the
// Forth text or the XML dump, written to memory.
//
// An input is the compiler's arguments, one per line, then a NUL byte, then
// the source; an input without a NUL byte is all source and no options. The
// source goes through the compiler's own reader (CR LF, the 60000-character
// limit) from an in-memory file named last on the command line, so it is
// always the input path. A run must end with status 0 and no message, or
// with status 1 and one message line.
#include <string>
#include <string_view>
#include <vector>

#include "diagnostic.h"
#include "driver.h"
#include "fuzz_target.h"
#include "memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view options, source = input;
  if (size_t nul = input.find('\0'); nul != std::string_view::npos) {
    options = input.substr(0, nul);
    source = input.substr(nul + 1);
  }
  file.assign(reinterpret_cast<const uint8_t*>(source.data()), source.size());

  std::vector<std::string> args = {"veskc"};
  while (!options.empty()) {
    size_t end = options.find('\n');
    args.emplace_back(options.substr(0, end));
    options = end == std::string_view::npos ? std::string_view() : options.substr(end + 1);
  }
  args.push_back(file.path());
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());

  OutputCapture capture;
  captureOutput(&capture);
  int status = runCompiler(static_cast<int>(argv.size()), argv.data());
  captureOutput(nullptr);

  fuzzExpect(status == 0 || status == 1, "the exit status is 0 or 1");
  fuzzExpect(capture.err != "Require a input.vesk specified.\n" &&
                 capture.err != "Require a input.vesk exists.\n",
             "the last argument is the input and it reads");
  fuzzExpect((status == 0) == capture.err.empty(), "a message exactly when the run fails");
  if (status == 1) fuzzExpect(capture.err.back() == '\n', "a message ends its line");
  return 0;
}
