// A view of text under scan: the preprocessor walks logical lines, macro
// bodies and argument texts through it. Scans never read at or after `end`.
#pragma once

#include <cstddef>
#include <string_view>

#include "char_class.h"

struct SourceCursor {
  const char* text = nullptr;
  size_t position = 0;  // index of the next character
  size_t end = 0;       // index after the last character

  bool atEnd() const { return position >= end; }
  // True when at least two characters remain and they are `first` `second`.
  bool at(char first, char second) const {
    return position + 1 < end && text[position] == first && text[position + 1] == second;
  }
  bool at(char c) const { return position < end && text[position] == c; }
};

inline SourceCursor cursorOver(std::string_view text) { return {text.data(), 0, text.size()}; }

// Reads an identifier (a letter, then letters and digits) when one starts at
// the cursor; empty otherwise, and the cursor does not move.
inline std::string_view readIdentifier(SourceCursor& cursor) {
  size_t start = cursor.position;
  if (cursor.atEnd() || !isLetter(cursor.text[start])) return {};
  while (!cursor.atEnd() && isLetterOrDigit(cursor.text[cursor.position])) ++cursor.position;
  return {cursor.text + start, cursor.position - start};
}
