// Tokens as the lexer stores them and the parser reads them. A token's kind
// is a TokenKind value or an identifier id: 65536 plus the name's index in
// the lexer's identifier table, so every kind below 65536 is not a name.
#pragma once

#include <cstdint>

enum TokenKind : int32_t {
  kNotEqual = 1,      // !=
  kEqual = 2,         // ==
  kLessEqual = 3,     // <=
  kLess = 4,          // <
  kGreaterEqual = 5,  // >=
  kGreater = 6,       // >
  kOrOr = 7,          // ||
  kAndAnd = 8,        // &&
  kIncrement = 9,     // ++
  kDecrement = 10,    // --
  kPlus = 11,
  kMinus = 12,
  kStar = 13,
  kSlash = 14,
  kBar = 15,        // |
  kAmpersand = 16,  // &
  kLeftParen = 17,
  kRightParen = 18,
  kLeftBrace = 19,
  kRightBrace = 20,
  kComma = 21,
  kAssign = 22,  // =
  kBang = 23,    // !
  kTilde = 24,
  kCaret = 25,
  kSemicolon = 26,
  kInt = 27,
  kVoid = 28,
  kNumber = 29,  // a decimal number; its value is in Token::value
  kExtern = 30,
  kI = 31,  // the parameter classes I, O and R
  kO = 32,
  kR = 33,
  kIf = 34,
  kElse = 35,
  kEndOfInput = 36,  // what the parser sees past the last token; never stored
  kQuestion = 37,
  kColon = 38,
};

constexpr int32_t kFirstIdentifierId = 65536;

struct Token {
  int32_t kind = 0;   // a TokenKind or an identifier id
  int32_t value = 0;  // the value of a number, else 0
  int32_t line = 0;   // the line on which the token starts, 1-based
};
