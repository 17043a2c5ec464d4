// Fuzz target: the initialisation-file reader and beastpack's definition
// reader on top of it. Besides the fixed look-ups of the definition, the first
// key of the first section must be found again by its own names. Read from a
// FIFO, the bytes give the same definition as parsed in memory, and an empty
// one beyond the file cap.
#include <string_view>

#include "definition.h"
#include "fifo_file.h"
#include "fuzz_target.h"
#include "ini_file.h"
#include "input_file.h"

namespace {

bool sameDefinition(const MonsterDefinition& a, const MonsterDefinition& b) {
  return a.title == b.title && a.front == b.front && a.side == b.side && a.back == b.back &&
         a.attack == b.attack && a.colorKey == b.colorKey && a.numbers == b.numbers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  IniDocument document = parseIni(text);
  MonsterDefinition def = readDefinition(document);
  fuzzExpect(def.colorKey < 16, "the colour key keeps four bits");
  for (const std::string* value : {&def.title, &def.front, &def.side, &def.back, &def.attack})
    fuzzExpect(value->size() <= kMaxIniValueLength, "values are cut to 2047 characters");

  static FifoFile fifo;
  MonsterDefinition streamed;
  fifo.feed(data, size,
            [&](const std::string& path) { streamed = readDefinition(loadIniFile(path)); });
  fuzzExpect(sameDefinition(streamed, size <= kMaxIniFileBytes ? def : readDefinition({})),
             "a FIFO gives the parsed definition, an empty one over the cap");

  if (document.empty() || document.front().keys.empty()) return 0;
  const IniSection& section = document.front();
  const IniKey& key = section.keys.front();
  const std::string fallback = "\x01none";
  std::string found = iniString(document, section.name, key.name, fallback);
  if (key.value) {
    fuzzExpect(found.size() <= key.value->size() && found.size() <= kMaxIniValueLength,
               "a value is the line's value, unquoted and cut");
  } else {
    fuzzExpect(found == fallback, "a key without a value gives the fallback");
  }
  return 0;
}
