// Line layout of the Forth text: pieces between "\n" characters are written
// as they stand, with the indentation in front of the first piece of a line.
#include "forth_writer.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace {

// vsnprintf uses up the va_list it is given, so the first call measures the length through a copy.
// The second call writes into the string with size + 1, which leaves room for the terminator
// std::string keeps past its end. If formatting fails or yields nothing, the result is an empty
// text.
std::string formatText(const char* format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  int size = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

// Indentation goes in only when a non-empty piece starts a line, so an empty piece never leaves
// blanks behind. column counts the indentation too: at indent 3, "DUP " leaves column at 10.
void writePiece(ForthWriter& w, std::string_view piece) {
  if (piece.empty()) return;
  if (w.column == 0) {
    for (uint32_t level = 0; level < w.indent; ++level) w.text += "  ";
    w.column = 2 * w.indent;
  }
  w.text += piece;
  w.column += static_cast<uint32_t>(piece.size());
}

void endLine(ForthWriter& w) {
  w.text += '\n';
  w.column = 0;
}

// A feed ends the line only when no call's arguments are being written and the line already holds
// something. Two feeds in a row therefore give no empty line. While callDepth > 0 the feed is
// dropped and the pieces on either side join on one line.
void writeLaidOut(ForthWriter& w, std::string_view text) {
  for (;;) {
    size_t feed = text.find('\n');
    writePiece(w, text.substr(0, feed));
    if (feed == std::string_view::npos) return;
    if (w.callDepth == 0 && w.column != 0) endLine(w);
    text.remove_prefix(feed + 1);
  }
}

}  // namespace

void emit(ForthWriter& w, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatText(format, args);
  va_end(args);
  writeLaidOut(w, text);
}

void indentIn(ForthWriter& w) {
  ++w.indent;
  if (w.column != 0) endLine(w);
}

void indentOut(ForthWriter& w) {
  --w.indent;
  if (w.column != 0) endLine(w);
}

// The early return skips formatting altogether without /Xic. The trailing blank keeps the comment
// apart from the next word.
void hint(ForthWriter& w, const char* format, ...) {
  if (!w.hintComments) return;
  va_list args;
  va_start(args, format);
  std::string text = formatText(format, args);
  va_end(args);
  writeLaidOut(w, "/* " + text + " */ ");
}
