// Diagnostics: the head and line of every stage, the codes that have no
// message, and how an error's text enters its message.
#include <gtest/gtest.h>

#include <set>

#include "compile_error.h"
#include "diagnostic.h"

namespace {

struct HeadCase {
  Stage stage;
  int32_t line;
  CCLError error;
  std::string expected;
};

// The line is printed as given for the preprocessor, lexer and parser. The optimizer always shows
// -2 and the generator always shows -1, whatever line is passed. A code with no message prints
// "(Undefined)".
TEST(Diagnostic, HeadAndLinePerStage) {
  const HeadCase cases[] = {
      {Stage::Preprocessor,
       3,
       {16, "A"},
       "prog.vesk(3) : error C016: Macro \"A\" already defined.\n"},
      {Stage::Preprocessor, 1, {60, ""}, "prog.vesk(1) : error C060: (Undefined)\n"},
      {Stage::Lexer, 7, {2, "$"}, "prog.vesk(7) : error C002: Invalid character '$'\n"},
      {Stage::Parser,
       12,
       {36, "foo"},
       "prog.vesk(12) : error C036: \"foo\" is undefined. define at first.\n"},
      {Stage::Parser, 4, {53, ""}, "prog.vesk(4) : error C053: (Undefined)\n"},
      // The optimizer prints no message even for a code that has one.
      {Stage::Optimizer, 5, {80, ""}, "prog.vesk(-2) : error C080: (Undefined)\n"},
      {Stage::Generator,
       9,
       {44, "coFoo"},
       "prog.vesk(-1) : error C044: Internal error X4 (\"coFoo\")\n"},
      {Stage::Generator, 9, {50, ""}, "prog.vesk(-1) : error C050: (Undefined)\n"},
  };
  for (const HeadCase& c : cases)
    EXPECT_EQ(formatDiagnostic(c.stage, "prog.vesk", c.line, c.error), c.expected);
}

// Codes above kMaxErrorCode, or in the silent set, have no format; for them the message is
// "(Undefined)" and the text is dropped. The loop runs to 200 so that it also covers codes past
// the table.
TEST(Diagnostic, CodesWithoutMessage) {
  const std::set<uint32_t> silent = {0,  14, 18, 19, 20, 25, 29, 50, 52, 53,
                                     54, 55, 59, 60, 75, 76, 77, 78, 79};
  for (uint32_t code = 0; code <= 200; ++code) {
    bool expectMessage = code <= kMaxErrorCode && !silent.count(code);
    EXPECT_EQ(errorMessageFormat(code) != nullptr, expectMessage) << "code " << code;
    if (!expectMessage) {
      EXPECT_EQ(formatErrorMessage({code, "x"}), "(Undefined)\n");
    }
  }
}

// The text is inserted literally: "%s%d" is not expanded again, code 1 has no place for any text,
// and a zero byte ends the inserted text.
TEST(Diagnostic, TextIsInsertedAsItStands) {
  EXPECT_EQ(formatErrorMessage({57, "%s%d"}), "Unknown pre-processor \"%s%d\".\n");
  EXPECT_EQ(formatErrorMessage({63, ","}), "Expect \",\".\n");
  EXPECT_EQ(formatErrorMessage({62, ""}), "Need more macro parameters for \"\".\n");
  EXPECT_EQ(formatErrorMessage({1, "ignored"}), "no match \"*/\" token found!\n");
  EXPECT_EQ(formatErrorMessage({2, std::string("a\0b", 3)}), "Invalid character 'a'\n");
}

// raiseError throws a CCLError with the code and text it was given, and with an empty text when
// none is passed; FAIL() is reached only if nothing is thrown.
TEST(Diagnostic, RaiseErrorThrowsCodeAndText) {
  try {
    raiseError(kErrTooFewMacroArguments, "F");
    FAIL();
  } catch (const CCLError& e) {
    EXPECT_EQ(e.code, 62u);
    EXPECT_EQ(e.text, "F");
  }
  try {
    raiseError(kErrTooManyTokens);
    FAIL();
  } catch (const CCLError& e) {
    EXPECT_EQ(e.code, 28u);
    EXPECT_EQ(e.text, "");
  }
}

}  // namespace
