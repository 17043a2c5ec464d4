// Program and word frames. The header and each word's ": name" and ";"
// lines go straight to the output; only the body passes through the writer,
// whose own line breaks leave it at the start of a line before each of them.
// The prologue pushes a zero for every O, R and local slot; the epilogue
// drops the locals and then the inputs from under the outputs and result.
#include "forth_generator.h"

#include "diagnostic.h"
#include "forth_translation.h"
#include "stack_model.h"
#include "stack_words.h"

namespace {

constexpr size_t kTitleWidth = 48;

// The title is the source's name: a control character or DEL in it is
// written as "?", so the name stays inside its comment line and never
// becomes code.
std::string header(std::string_view title) {
  std::string padded(title);
  for (char& c : padded)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  if (padded.size() < kTitleWidth) padded.append(kTitleWidth - padded.size(), ' ');
  const std::string rule = "// |" + std::string(50, ' ') + "\n";
  return "// *--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--\n" + rule + "// *  " + padded +
         "\n" + rule + "// *" + std::string(30, ' ') + "... by Tarnwick r3\n\n";
}

void repeat(ForthWriter& w, const char* word, int32_t times) {
  for (int32_t k = 0; k < times; ++k) emit(w, "%s", word);
}

// The prologue, body and epilogue of one defined word. Raises CCLError.
void generateWord(ForthWriter& w, const Parser& p, const Userdef& u) {
  const CodeBit& enter = u.codeBits[0];
  StackModel m{u.CntI, u.CntO, u.CntR, enter.v, 0};
  hint(w, "CntI(%d) CntO(%d) CntR(%d) CntLocvar(%d)", m.CntI, m.CntO, m.CntR, m.CntLocvar);
  repeat(w, "0 ", m.CntO + m.CntR);
  repeat(w, "0 ", m.CntLocvar);
  emit(w, "\n");

  if (enter.iFwd == kNoCodeBit || !generateList(w, p, m, u, enter.iFwd, false))
    raiseError(kErrNoLeave);
  emit(w, "\n");

  if (m.CntLocvar != 0) {
    hint(w, "DropLocvar(%d)", m.CntLocvar);
    emitDrop(w, m.CntLocvar);
  }
  if (m.CntI != 0) {
    hint(w, "DropCntI(%d)", m.CntI);
    repeat(w, ">R ", m.CntO + m.CntR);
    emitDrop(w, m.CntI);
    repeat(w, "R> ", m.CntO + m.CntR);
  }
  emit(w, "\n");
}

}  // namespace

ForthOutput forthText(const Parser& p, std::string_view title, bool hintComments) {
  ForthWriter w;
  w.hintComments = hintComments;
  w.text = header(title);
  try {
    for (int32_t k = 0; k < p.userdefCount; ++k) {
      const Userdef& u = p.userdefs[k];
      if (!u.defined) continue;
      w.text += ": ";
      w.text += nameText(p, u.name);
      w.text += " \n";
      generateWord(w, p, u);
      w.text += "; \n\n";
    }
  } catch (const CCLError& error) {
    return {std::move(w.text), error};
  }
  return {std::move(w.text), std::nullopt};
}

bool generateForth(const Parser& p, std::string_view title, bool hintComments) {
  ForthOutput output = forthText(p, title, hintComments);
  writeOutput(output.text);
  if (!output.error) return true;
  reportDiagnostic(Stage::Generator, p.fileName, -1, *output.error);
  return false;
}
