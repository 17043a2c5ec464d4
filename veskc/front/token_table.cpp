// The 36 rows: punctuation first, then the reserved words.
#include "token_table.h"

namespace {
constexpr TokenClass P = TokenClass::Punctuation;
constexpr TokenClass W = TokenClass::ReservedWord;
}  // namespace

const std::array<TokenRow, kTokenTableRows> kTokenTable = {{
    {kNotEqual, "!=", P},     {kEqual, "==", P},     {kLessEqual, "<=", P}, {kLess, "<", P},
    {kGreaterEqual, ">=", P}, {kGreater, ">", P},    {kOrOr, "||", P},      {kAndAnd, "&&", P},
    {kIncrement, "++", P},    {kDecrement, "--", P}, {kPlus, "+", P},       {kMinus, "-", P},
    {kStar, "*", P},          {kSlash, "/", P},      {kBar, "|", P},        {kAmpersand, "&", P},
    {kLeftParen, "(", P},     {kRightParen, ")", P}, {kLeftBrace, "{", P},  {kRightBrace, "}", P},
    {kComma, ",", P},         {kAssign, "=", P},     {kBang, "!", P},       {kTilde, "~", P},
    {kCaret, "^", P},         {kSemicolon, ";", P},  {kQuestion, "?", P},   {kColon, ":", P},
    {kExtern, "extern", W},   {kVoid, "void", W},    {kInt, "int", W},      {kIf, "if", W},
    {kElse, "else", W},       {kI, "I", W},          {kO, "O", W},          {kR, "R", W},
}};

// Scans rows in table order and returns the first punctuation row whose text is a prefix, so for
// "<=x" the row "<=" matches before "<" and kLessEqual is returned.
const TokenRow* matchPunctuation(std::string_view text) {
  for (const TokenRow& row : kTokenTable)
    if (row.tokenClass == TokenClass::Punctuation && text.starts_with(row.text)) return &row;
  return nullptr;
}

// Compares whole strings, so "iff" or "in" find no row; the caller must pass the complete word,
// not a prefix.
const TokenRow* findReservedWord(std::string_view word) {
  for (const TokenRow& row : kTokenTable)
    if (row.tokenClass == TokenClass::ReservedWord && word == row.text) return &row;
  return nullptr;
}

// Searches rows of both classes by kind alone, so it gives the spelling of a punctuation token or
// a reserved word alike.
std::string_view tableText(int32_t kind) {
  for (const TokenRow& row : kTokenTable)
    if (row.kind == kind) return row.text;
  // A default string_view, so callers can test the result with empty().
  return {};
}
