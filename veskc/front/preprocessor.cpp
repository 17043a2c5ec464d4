// The preprocessor's main loop: one logical line at a time, a directive or
// an expanded line, then padding with line feeds so that the output holds at
// least as many as the source line.
#include "preprocessor.h"

#include <algorithm>

#include "compile_error.h"
#include "diagnostic.h"
#include "directives.h"
#include "logical_line.h"
#include "macro_expansion.h"
#include "macro_table.h"

void defineMacro(Preprocessor& pp, std::string_view name, std::string_view text) {
  if (pp.macroCount == kMaxMacros) return;
  appendMacro(pp, name).body = text;
}

namespace {

void processLine(Preprocessor& pp, CondStack& conds, SourceCursor line) {
  auto feedsIn = [](const char* first, const char* last) {
    return static_cast<int32_t>(std::count(first, last, '\n'));
  };
  int32_t feeds = feedsIn(line.text + line.position, line.text + line.end);
  size_t mark = pp.output.size();

  SourceCursor start = line;
  skipBlanksAndComments(start);
  if (start.at('#')) {
    ++start.position;
    executeDirective(pp, conds, start);
  } else if (!isSkipping(conds)) {
    expandText(pp, line, pp.output);
  }

  pp.line += feeds;
  int32_t written = feedsIn(pp.output.data() + mark, pp.output.data() + pp.output.size());
  if (written < feeds) pp.output.append(static_cast<size_t>(feeds - written), '\n');
}

}  // namespace

bool preprocess(Preprocessor& pp, const char* source, size_t length) {
  pp.line = 0;
  pp.output.clear();
  CondStack conds;
  try {
    size_t position = 0;
    while (position < length) {
      size_t lineEnd = readLogicalLine(source, position, length);
      processLine(pp, conds, SourceCursor{source, position, lineEnd});
      position = lineEnd;
    }
  } catch (const CCLError& error) {
    reportDiagnostic(Stage::Preprocessor, pp.fileName, pp.line + 1, error);
    pp.output.clear();
    return false;
  }
  return true;
}
