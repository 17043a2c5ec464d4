// readLogicalLine and skipBlanksAndComments.
#include "logical_line.h"

#include <string_view>

#include "compile_error.h"

size_t readLogicalLine(const char* source, size_t start, size_t length) {
  size_t i = start;
  while (i < length) {
    char c = source[i];
    if (c == '\n') return i + 1;
    if (c == '\\') {
      // A backslash as the very last character fails the bounds test and falls through to the
      // error.
      if (i + 1 < length && (source[i + 1] == '\n' || source[i + 1] == '\\')) {
        i += 2;
        continue;
      }
      raiseError(kErrStrayEscape);
    }
    ++i;
  }
  return i;
}

void skipBlanksAndComments(SourceCursor& cursor, std::string* copy) {
  std::string_view text(cursor.text, cursor.end);
  while (!cursor.atEnd()) {
    char c = text[cursor.position];
    if (isBlank(c)) {
      if (copy) copy->push_back(c);
      ++cursor.position;
    } else if (cursor.at('\\', '\n')) {
      if (copy) copy->push_back('\n');
      cursor.position += 2;
    } else if (cursor.at('/', '*')) {
      size_t close = text.find("*/", cursor.position + 2);
      cursor.position = close == std::string_view::npos ? cursor.end : close + 2;
    } else if (cursor.at('/', '/')) {
      size_t feed = text.find('\n', cursor.position + 2);
      cursor.position = feed == std::string_view::npos ? cursor.end : feed + 1;
    } else {
      return;
    }
  }
}
