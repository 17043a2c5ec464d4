// The Forth generator in process: the header's title field, and the
// internal errors, which only damaged code bits can reach. A generator error
// keeps the text written before it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "code_bit.h"
#include "compiled_program.h"
#include "forth_generator.h"
#include "forth_translation.h"

namespace {

// The empty program yields only the header. The title line is cut out from its "// *  " start up
// to, but not including, its line feed.
std::string titleLine(const std::string& title) {
  auto program = compileProgram("");
  std::string text = forthText(*program->parser, title).text;
  size_t start = text.find("// *  ");
  return text.substr(start, text.find('\n', start) - start);
}

TEST(ForthGenerator, TitleIsPaddedTo48Characters) {
  // The six-character prefix plus a title padded to 48 characters: "p.vesk" takes 6, so 42 blanks
  // follow. A title of exactly 48 characters, or a longer one, is kept whole and never cut.
  EXPECT_EQ(titleLine("p.vesk"), "// *  p.vesk" + std::string(42, ' '));
  EXPECT_EQ(titleLine(std::string(48, 't')), "// *  " + std::string(48, 't'));
  EXPECT_EQ(titleLine(std::string(70, 'l')), "// *  " + std::string(70, 'l'));
}

// The first code bit of `kind` in `u`.
CodeBit& firstOf(Userdef& u, int32_t kind) {
  // The search runs in index order. When no code bit matches, the failure is recorded and code bit
  // 0 is returned, so the case can still run to its other checks.
  for (int32_t k = 0; k < u.codeBitCount; ++k)
    if (u.codeBits[k].co == kind) return u.codeBits[k];
  ADD_FAILURE() << "no " << codeBitName(kind);
  return u.codeBits[0];
}

struct ErrorCase {
  const char* what;
  const char* body;                      // of `void f(I a)`, after the words g and h
  std::function<void(Userdef&)> damage;  // done to f's code bits
  uint32_t code;
  const char* errorText;
  const char* tail;  // how the text written before the error ends
};

// Each damage reaches one internal error. The tail shows how far the text got: for example, "0 \n"
// is what is written for f's local before the damaged statement. The last case needs no damage at
// all, because -h(a) passes the parser.
TEST(ForthGenerator, InternalErrorsKeepTheTextWrittenBefore) {
  const ErrorCase cases[] = {
      {"a body without its first statement", "int v; v = a;",
       [](Userdef& u) { u.codeBits[0].iFwd = kNoCodeBit; }, kErrNoLeave, "", ": f \n0 \n"},
      {"a top-level list without coleave", "a;",
       [](Userdef& u) { firstOf(u, coloadparm).iFwd = kNoCodeBit; }, kErrNoLeave, "",
       ": f \nDUP DROP "},
      {"a code bit of kind co0", "int v; v = a;", [](Userdef& u) { firstOf(u, colet).co = co0; },
       kErrNoTranslation, "co0", ": f \n0 \n"},
      {"a coparm as a statement", "a;", [](Userdef& u) { firstOf(u, coloadparm).co = coparm; },
       kErrNoTranslation, "coparm", ": f \n"},
      {"a kind outside the table", "a;", [](Userdef& u) { firstOf(u, coloadparm).co = 77; },
       kErrNoTranslation, "", ": f \n"},
      {"an if where a value is needed", "int v; if (a) { } v = a;",
       [](Userdef& u) { firstOf(u, colet).iV1 = firstOf(u, coif).i; }, kErrIfAsValue, "",
       "0 \nOVER IF \nTHEN \nOVER IF \nTHEN \n"},
      {"an assignment to a constant", "int v; v = a;",
       [](Userdef& u) { u.codeBits[firstOf(u, colet).iV0].co = coloadint; }, kErrAssignTarget, "",
       ": f \n0 \nOVER "},
      {"an O target that is a value", "int v; g(&v);",
       [](Userdef& u) { firstOf(u, coreflocvar).co = coloadlocvar; }, kErrOutputTarget, "",
       "0 \ng "},
      {"an O target that is missing", "int v; g(&v);",
       [](Userdef& u) { firstOf(u, coparm).iV0 = kNoCodeBit; }, kErrOutputTarget, "", "0 \ng "},
      {"a conditional without its middle operand", "a ? 1 : 2;",
       [](Userdef& u) { firstOf(u, coquest).iV1 = kNoCodeBit; }, kErrConditionalMiddle, "",
       ": f \nDUP IF \n"},
      {"a call of a word without result used as a value", "-h(a);", [](Userdef&) {},
       kErrCallWithoutResult, "", ": f \n0 OVER h "},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto program =
        compileProgram(std::string("void g(O y) { y = 1; } void h(I x) { } void f(I a) { ") +
                       c.body + " } void after() { }");
    ASSERT_FALSE(program->error);
    // g, h and f are defined in that order, so f is at index 2.
    Userdef& f = program->parser->userdefs[2];
    // The damage is done after a clean compile and before generation, so only the generator sees
    // the broken code bits.
    c.damage(f);
    ForthOutput output = forthText(*program->parser, "t.vesk");
    ASSERT_TRUE(output.error);
    EXPECT_EQ(output.error->code, c.code);
    EXPECT_EQ(output.error->text, c.errorText);
    EXPECT_TRUE(output.text.ends_with(c.tail)) << output.text;
    // Generation stops at the error, so after, defined last, is never written.
    EXPECT_EQ(output.text.find(": after"), std::string::npos) << "nothing after the error";
  }
}

}  // namespace
