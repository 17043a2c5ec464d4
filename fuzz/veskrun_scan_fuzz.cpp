// Fuzz target: veskrun's readers of outside text, each on the whole input:
// the declaration scan of preprocessed vesk text with the name check, and
// the run record (with the host words gforth reported) and its verdict.
// Every scan must end without a crash and give sane results: names that are
// not empty, lines within the input, messages that end their line.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_target.h"
#include "name_clash.h"
#include "run_record.h"
#include "vesk_declarations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n';

  std::vector<VeskDeclaration> words = scanDeclarations(text);
  for (const VeskDeclaration& word : words) {
    fuzzExpect(!word.name.empty(), "a vesk word has a name");
    fuzzExpect(word.line >= 1 && word.line <= lines, "a vesk word's line is in the text");
  }
  for (const std::string& clash : veskNameClashes("prog.vesk", words))
    fuzzExpect(!clash.empty() && clash.back() == '\n', "a refusal ends its line");

  RunRecord record = parseRunRecord(text);
  ShownNames names;
  names.addFile("/abs/host.fs", "host.fs");
  names.addFolder("/dev/fd/5/", "/long/");
  RunVerdict verdict = judgeRun(record, "prog.vesk", words, names);
  fuzzExpect(verdict.endSignal != 0 ? verdict.status == 128 + verdict.endSignal
                                    : verdict.status == 0 || verdict.status == 1 || verdict.status == 2,
             "a known status");
  fuzzExpect(verdict.message.empty() == (verdict.status == 0 || verdict.endSignal != 0),
             "a message exactly for a failure");
  if (!verdict.message.empty()) fuzzExpect(verdict.message.back() == '\n', "a message ends its line");
  return 0;
}
