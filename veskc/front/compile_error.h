// The compiler's only error path and the one home of its error codes. Any
// stage throws a CCLError through raiseError wherever it detects a fault; the
// exception passes up to the stage's top level, which writes one diagnostic
// (diagnostic.h) and makes the run fail. Nothing tries to recover: the first
// error ends the compilation.
//
// Every code that any stage raises is named below, beside the stage that
// raises it; compile_error.cpp holds the message of each, a printf-style
// format whose one %s, where it has one, takes the error's text. A code
// without a message reads "(Undefined)\n". Codes 14, 18, 19, 20, 25, 29, 52
// and 59 are not used; 22, 26 and 38 have messages but no raising site.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum ErrorCode : uint32_t {
  // Lexer.
  kErrUnclosedComment = 1,     // a block comment without its end
  kErrInvalidCharacter = 2,    // text = the character that starts no token
  kErrTooManyIdentifiers = 4,  // a 101st distinct name
  kErrIdentifierTable = 26,    // the identifier table gave no entry
  kErrTooManyTokens = 28,      // a 1001st token

  // Parser: declarations.
  kErrDeclarationExpected = 3,  // "extern", "void" or "int" expected
  kErrExpectParen = 5,
  kErrExpectType = 6,        // also a parameter without I, O or R
  kErrReservedParmName = 7,  // text = the token standing for the name
  kErrExpectCommaOrParen = 8,
  kErrExpectBrace = 9,        // also an if or else branch without "{"
  kErrReservedDeclName = 10,  // text = the token standing for the name
  kErrTooManyParms = 11,
  kErrExpectCommaOrSemicolon = 15,
  kErrInputAfterOutput = 21,
  kErrOutputAfterResult = 22,
  kErrParmAfterResult = 23,
  kErrScopeFull = 27,           // the scope table (or the Userdef table) is full
  kErrReturnTypeMismatch = 41,  // text = the word's name
  kErrAlreadyDefined = 56,      // text = the word's name

  // Parser: statements and expressions.
  kErrExpectIfParen = 12,
  kErrExpectIfClose = 13,
  kErrExpectCallParen = 17,
  kErrTooManyCodeBits = 24,  // a 301st code bit in one word
  kErrTooManyArguments = 30,
  kErrTooFewArguments = 31,
  kErrExpectArgComma = 32,
  kErrExpectAmpersand = 33,
  kErrNotExpression = 34,        // text = the current token
  kErrUnknownOutputTarget = 35,  // "&" followed by a name with no scope entry
  kErrUndefinedName = 36,        // text = the name
  kErrExpectSemicolon = 37,
  kErrInternalParser3 = 38,
  kErrExpectCloseParen = 39,
  kErrTooComplex = 40,  // a 17th pending operator
  kErrAssignNeedsVariable = 43,
  kErrAssignWithoutTarget = 45,
  kErrNeedsValue = 46,
  kErrUnsupportedOperator = 51,  // text = "++", "--" or "^"
  kErrExpectColon = 53,          // no message; text = the current token

  // Optimizer.
  kErrDivideByZero = 80,

  // Forth generator. They come from code bits that a parse does not produce,
  // except 48: a prefix operator over a call of a word without result
  // (`x = -show(1);`).
  kErrNoLeave = 42,            // a word's top-level list has no coleave
  kErrNoTranslation = 44,      // a kind with no translation; text = its name
  kErrIfAsValue = 47,          // an if where a value is needed
  kErrCallWithoutResult = 48,  // a call of a word without result where a value is needed
  kErrAssignTarget = 49,       // an assignment to something other than a variable
  kErrOutputTarget = 50,       // no message: an O target that is no parameter or local
  kErrNoForthWord = 54,        // no message: an infix kind without a Forth word
  kErrConditionalMiddle = 55,  // no message: a conditional with a last operand only

  // Preprocessor.
  kErrMacroRedefined = 16,      // text = the macro name
  kErrUnknownDirective = 57,    // text = the directive name
  kErrStrayEscape = 58,         // a backslash not at the end of a line
  kErrTooManyMacroParams = 60,  // no message
  kErrUnclosedArguments = 61,
  kErrTooFewMacroArguments = 62,  // text = the macro name
  kErrExpectArgumentComma = 63,   // text = ","
  kErrDirectiveExpectsId = 64,
  kErrTooManyMacros = 65,
  kErrDirectiveWithoutName = 66,
  kErrMacroParamNotId = 67,
  kErrExpectMacroParamEnd = 68,
  kErrExpansionTooLarge = 69,      // "Internal error PP1.": the expansion of a line failed
  kErrTooManyMacroArguments = 70,  // text = the macro name
  kErrTooDeep = 71,                // conditional groups or expansions nested too deep
  kErrUnmatchedEndif = 72,
  kErrUnmatchedElse = 73,  // an #elif or #else outside any group
  kErrExpectEndif = 74,    // an #elif or #else after the group's #else
};

constexpr uint32_t kMaxErrorCode = 80;

struct CCLError {
  uint32_t code = 0;  // an ErrorCode
  std::string text;   // inserted at the message's %s; empty when none is given
};

[[noreturn]] void raiseError(ErrorCode code, std::string_view text = {});

// The message format of `code`, or nullptr when the code has none.
const char* errorMessageFormat(uint32_t code);

// The message of `error` with its text at the %s, or "(Undefined)\n". The
// text is inserted as %s inserts a C string: up to its first zero byte.
std::string formatErrorMessage(const CCLError& error);
