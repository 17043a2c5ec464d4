// Character classes shared by the preprocessor and the lexer. Bytes of 128
// and above are neither letters nor digits, whatever the locale.
#pragma once

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isLetterOrDigit(char c) { return isLetter(c) || isDigit(c); }
