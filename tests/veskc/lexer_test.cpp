// The lexer: punctuation by table order (longest wins), reserved words,
// numbers in 32 bits, identifier ids, line counting, the comments that macro
// expansion can create, the capacities and the four errors.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "compile_error.h"
#include "lexer.h"

namespace {

// Identifiers get ids from here upwards, in the order they first appear.
constexpr int32_t kId = kFirstIdentifierId;

// Runs nextToken until it returns false, then keeps the lexer so tokens, counts and texts can be
// inspected.
std::unique_ptr<Lexer> lexAll(const std::string& text) {
  auto lexer = std::make_unique<Lexer>();
  startLexer(*lexer, text, "f.vesk");
  while (nextToken(*lexer)) {
  }
  return lexer;
}

std::vector<int32_t> kinds(const std::string& text) {
  auto lexer = lexAll(text);
  std::vector<int32_t> out;
  for (int32_t i = 0; i < lexer->tokenCount; ++i) out.push_back(lexer->tokens[i].kind);
  return out;
}

struct LexFailure {
  uint32_t code;
  std::string text;
  int32_t line;
  bool operator==(const LexFailure&) const = default;
};

std::optional<LexFailure> failure(const std::string& text) {
  auto lexer = std::make_unique<Lexer>();
  startLexer(*lexer, text, "f.vesk");
  try {
    while (nextToken(*lexer)) {
    }
  } catch (const CCLError& e) {
    // Records the lexer's line at the moment of the throw, so the tests check where each error is
    // reported.
    return LexFailure{e.code, e.text, lexer->line};
  }
  return std::nullopt;
}

TEST(Lexer, EveryTableTextAndItsKind) {
  const std::pair<std::string, int32_t> rows[] = {
      {"!=", 1},   {"==", 2},  {"<=", 3},    {"<", 4},   {">=", 5},      {">", 6},
      {"||", 7},   {"&&", 8},  {"++", 9},    {"--", 10}, {"+", 11},      {"-", 12},
      {"*", 13},   {"/", 14},  {"|", 15},    {"&", 16},  {"(", 17},      {")", 18},
      {"{", 19},   {"}", 20},  {",", 21},    {"=", 22},  {"!", 23},      {"~", 24},
      {"^", 25},   {";", 26},  {"?", 37},    {":", 38},  {"extern", 30}, {"void", 28},
      {"int", 27}, {"if", 34}, {"else", 35}, {"I", 31},  {"O", 32},      {"R", 33},
  };
  for (const auto& [text, kind] : rows) {
    EXPECT_EQ(kinds(text), std::vector<int32_t>{kind}) << text;
    auto lexer = lexAll(text);
    EXPECT_EQ(tokenText(*lexer, kind), text);
  }
}

// There is no "<<" or ">>" entry, so "a<<b" gives two "<" tokens. "x+++y" takes "++" first and
// then "+", and "!==" gives "!=" then "=".
TEST(Lexer, LongestPunctuationByTableOrder) {
  const std::pair<std::string, std::vector<int32_t>> cases[] = {
      {"a<=b", {kId, 3, kId + 1}},
      {"a<<b", {kId, 4, 4, kId + 1}},
      {"x+++y", {kId, 9, 11, kId + 1}},
      {"!==", {1, 22}},
      {">>=", {6, 5}},
      {"|||&&&", {7, 15, 8, 16}},
      {"---", {10, 12}},
      {"a=-b", {kId, 22, 12, kId + 1}},
      {"a ? b : c", {kId, 37, kId + 1, 38, kId + 2}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(kinds(text), expected) << text;
}

TEST(Lexer, ReservedWordsMatchExactly) {
  // Case matters and no prefix match counts, so "If", "INT", "elsewhere" and "_if" are all
  // identifiers.
  EXPECT_EQ(kinds("If INT elsewhere i o r Int extern1 _if"),
            (std::vector<int32_t>{kId, kId + 1, kId + 2, kId + 3, kId + 4, kId + 5, kId + 6,
                                  kId + 7, kId + 8}));
  EXPECT_EQ(kinds("int I O R void"), (std::vector<int32_t>{kInt, kI, kO, kR, kVoid}));
}

// Digits accumulate modulo 2^32. For example, 99999999999 - 23 * 4294967296 = 1215752191, and
// 2147483648 wraps to INT32_MIN.
TEST(Lexer, NumbersWrapInThirtyTwoBits) {
  const std::pair<std::string, int32_t> cases[] = {
      {"007", 7},
      {"0", 0},
      {"4294967296", 0},
      {"4294967297", 1},
      {"2147483648", INT32_MIN},
      {"4294967295", -1},
      {"99999999999", 1215752191},
  };
  for (const auto& [text, value] : cases) {
    auto lexer = lexAll(text);
    ASSERT_EQ(lexer->tokenCount, 1) << text;
    EXPECT_EQ(lexer->tokens[0].kind, kNumber);
    EXPECT_EQ(lexer->tokens[0].value, value) << text;
  }
  // A number stops at the first non-digit, so "12ab" is the number 12 followed by the identifier
  // ab.
  auto lexer = lexAll("12ab");
  ASSERT_EQ(lexer->tokenCount, 2);
  EXPECT_EQ(lexer->tokens[0].value, 12);
  EXPECT_EQ(lexer->tokens[1].kind, kId);
  EXPECT_EQ(lexer->tokens[1].value, 0);
  EXPECT_EQ(tokenText(*lexer, kId), "ab");
}

TEST(Lexer, IdentifierIdsInOrderOfFirstAppearance) {
  auto lexer = lexAll("b a b c a");
  EXPECT_EQ(kinds("b a b c a"), (std::vector<int32_t>{kId, kId + 1, kId, kId + 2, kId + 1}));
  EXPECT_EQ(lexer->identifierCount, 3);
  EXPECT_EQ(tokenText(*lexer, kId), "b");
  EXPECT_EQ(tokenText(*lexer, kId + 2), "c");
  EXPECT_EQ(lookupIdentifier(*lexer, "a"), kId + 1);
  // A name not yet seen gets the next free id, here kId + 3 after b, a and c.
  EXPECT_EQ(lookupIdentifier(*lexer, "new"), kId + 3);
}

TEST(Lexer, TokenTextOfKindsWithoutText) {
  auto lexer = lexAll("x");
  // Kinds with no stored text, including ones out of range or not yet assigned, give an empty
  // text.
  for (int32_t kind : std::vector<int32_t>{kNumber, kEndOfInput, 0, 39, -1, kId + 1, 65535})
    EXPECT_EQ(tokenText(*lexer, kind), "") << kind;
}

TEST(Lexer, LinesCountLineFeedsOnly) {
  auto lexer = lexAll("a\n\nb\r\n c /* x\n y */ d // e\n f\r\r g");
  const int32_t lines[] = {1, 3, 4, 5, 6, 6};
  ASSERT_EQ(lexer->tokenCount, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lexer->tokens[i].line, lines[i]) << i;
}

TEST(Lexer, CommentsThatExpansionCreates) {
  EXPECT_EQ(kinds("a//b"), (std::vector<int32_t>{kId}));
  EXPECT_EQ(kinds("a/*b*/c"), (std::vector<int32_t>{kId, kId + 1}));
  // A slash not followed by / or * is the division token.
  EXPECT_EQ(kinds("a /"), (std::vector<int32_t>{kId, kSlash}));
  EXPECT_EQ(kinds("/**/"), (std::vector<int32_t>{}));
  EXPECT_EQ(kinds(" \t\r\n// only\n/* and */ "), (std::vector<int32_t>{}));
  EXPECT_EQ(kinds(""), (std::vector<int32_t>{}));
}

TEST(Lexer, UnclosedBlockComment) {
  // Reported on the line of the last character of the text.
  EXPECT_EQ(failure("/* a\nb"), (LexFailure{1, "", 2}));
  EXPECT_EQ(failure("x\n/* a\n"), (LexFailure{1, "", 2}));
  EXPECT_EQ(failure("/*/"), (LexFailure{1, "", 1}));
  EXPECT_EQ(failure("/* *"), (LexFailure{1, "", 1}));
}

TEST(Lexer, InvalidCharacters) {
  // A vertical tab or form feed is no white space here.
  for (std::string c :
       {"#", "$", "%", ".", "[", "]", "'", "\"", "\\", "@", "`", "\x80", "\xff", "\v", "\f"})
    EXPECT_EQ(failure("x\n \r " + c + " y"), (LexFailure{2, c, 2})) << c;
}

TEST(Lexer, TokenCapacity) {
  std::string full(kMaxTokens, ';');
  auto lexer = lexAll(full);
  EXPECT_EQ(lexer->tokenCount, kMaxTokens);
  EXPECT_EQ(failure(full + "\n\n;"), (LexFailure{28, "", 3}));
  // White space and comments after the last token are no token.
  EXPECT_EQ(failure(full + "\n // end\n"), std::nullopt);
}

TEST(Lexer, IdentifierCapacity) {
  std::string names;
  // Each round adds one new name, n_i, and reuses n0, ending at exactly kMaxIdentifiers distinct
  // names.
  for (int i = 0; i < kMaxIdentifiers; ++i) names += "n" + std::to_string(i) + " n0 ";
  auto lexer = lexAll(names);
  EXPECT_EQ(lexer->identifierCount, kMaxIdentifiers);
  // n5 and int add no id, so only "extra" overflows, giving error 4 on its line, 3.
  EXPECT_EQ(failure(names + "\nn5 int\nextra"), (LexFailure{4, "", 3}));
}

TEST(Lexer, TokenizeReportsWithTheCurrentLine) {
  std::string text = "int\n\n$";
  auto lexer = std::make_unique<Lexer>();
  startLexer(*lexer, text, "dir/f.vesk");
  testing::internal::CaptureStderr();
  // tokenize returns false instead of throwing, and prints the error as "file(line) : error Cnnn:
  // message" on standard error.
  EXPECT_FALSE(tokenize(*lexer));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "dir/f.vesk(3) : error C002: Invalid character '$'\n");
}

}  // namespace
