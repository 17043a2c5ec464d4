// raiseError and the compile-error messages, indexed by code. The texts are
// those the compiler has always printed, misspellings included ("complied",
// "except"), because users and scripts match them.
#include "compile_error.h"

#include <array>
#include <string_view>

namespace {

// format is used as a template: only its first "%s" is filled, by formatErrorMessage, and nothing
// here hands it to printf.
struct ErrorMessage {
  ErrorCode code;
  const char* format;
};

// Entries need not follow code order, because makeIndex puts each one at its own code. Every
// format ends in "\n", so a diagnostic prints it as it stands. If two entries shared a code, the
// later one would win.
constexpr ErrorMessage kErrorMessages[] = {
    {kErrUnclosedComment, "no match \"*/\" token found!\n"},
    {kErrInvalidCharacter, "Invalid character '%s'\n"},
    {kErrDeclarationExpected, "\"extern\", \"void\" or \"int\" expected!\n"},
    {kErrTooManyIdentifiers, "too many user defined words!\n"},
    {kErrExpectParen, "expect '('\n"},
    {kErrExpectType, "expect \"void\" or \"int\"\n"},
    {kErrReservedParmName, "parm name \"%s\" mustn't be reserved name!\n"},
    {kErrExpectCommaOrParen, "expect ',' or ')'!\n"},
    {kErrExpectBrace, "expect '{'\n"},
    {kErrReservedDeclName, "decl name \"%s\" mustn't be reserved name!\n"},
    {kErrTooManyParms, "Too many parms in decl\n"},
    {kErrExpectIfParen, "expect '(' after if\n"},
    {kErrExpectIfClose, "expect ')' after if condition\n"},
    {kErrExpectCommaOrSemicolon, "expected ',' or ';'\n"},
    {kErrMacroRedefined, "Macro \"%s\" already defined.\n"},
    {kErrExpectCallParen, "expect '(' after func call\n"},
    {kErrInputAfterOutput, "expect O or R, not I\n"},
    {kErrOutputAfterResult, "expect R, not I or O\n"},
    {kErrParmAfterResult, "expect no more parms\n"},
    {kErrTooManyCodeBits, "Too many code bits!\n"},
    {kErrIdentifierTable, "Internal error 1\n"},
    {kErrScopeFull, "Too many compiler tokens\n"},
    {kErrTooManyTokens, "Too many lex tokens\n"},
    {kErrTooManyArguments, "Too many parameters in call\n"},
    {kErrTooFewArguments, "Too few parameters in call\n"},
    {kErrExpectArgComma, "except ','\n"},
    {kErrExpectAmpersand, "except '&' at O parm\n"},
    {kErrNotExpression, "\"%s\" isn't expression. pass an expression.\n"},
    {kErrUnknownOutputTarget, "Internal error 2\n"},
    {kErrUndefinedName, "\"%s\" is undefined. define at first.\n"},
    {kErrExpectSemicolon, "expect ';'.\n"},
    {kErrInternalParser3, "Internal error 3\n"},
    {kErrExpectCloseParen, "expect ')'.\n"},
    {kErrTooComplex, "Too complex expression.\n"},
    {kErrReturnTypeMismatch, "Unmatch return type for \"%s\".\n"},
    {kErrNoLeave, "Internal error X5\n"},
    {kErrAssignNeedsVariable, "A variable is needed for substitution operator.\n"},
    {kErrNoTranslation, "Internal error X4 (\"%s\")\n"},
    {kErrAssignWithoutTarget, "Internal error 6\n"},
    {kErrNeedsValue, "The function must return value.\n"},
    {kErrIfAsValue, "Internal error X3\n"},
    {kErrCallWithoutResult, "Internal error X2\n"},
    {kErrAssignTarget, "Internal error X1\n"},
    {kErrUnsupportedOperator, "The operator \"%s\" is not supported.\n"},
    {kErrAlreadyDefined, "\"%s\" is already defined!\n"},
    {kErrUnknownDirective, "Unknown pre-processor \"%s\".\n"},
    {kErrStrayEscape, "Escape must be utilized at end of line.\n"},
    {kErrUnclosedArguments, "Macro definition termed incorrectly.\n"},
    {kErrTooFewMacroArguments, "Need more macro parameters for \"%s\".\n"},
    {kErrExpectArgumentComma, "Expect \"%s\".\n"},
    {kErrDirectiveExpectsId, "#define/#ifdef/#ifndef/#undef expects id.\n"},
    {kErrTooManyMacros, "Too many macro definitions. Try contact author to solve.\n"},
    {kErrDirectiveWithoutName, "Need name for pre-processor.\n"},
    {kErrMacroParamNotId, "Macro key in its definition expects id.\n"},
    {kErrExpectMacroParamEnd, "Expect \",\" or \")\".\n"},
    {kErrExpansionTooLarge, "Internal error PP1.\n"},
    {kErrTooManyMacroArguments, "Need less macro parameters for \"%s\".\n"},
    {kErrTooDeep, "Depth of pre-process level exceeded.\n"},
    {kErrUnmatchedEndif, "Unmatch #endif found.\n"},
    {kErrUnmatchedElse, "Unmatch #else found.\n"},
    {kErrExpectEndif, "Expect #endif.\n"},
    {kErrDivideByZero, "Divide by 0.\n"},
};

// The index has kMaxErrorCode + 1 slots, so code kMaxErrorCode itself has a place. Slots that no
// entry names stay nullptr.
constexpr std::array<const char*, kMaxErrorCode + 1> makeIndex() {
  std::array<const char*, kMaxErrorCode + 1> index{};
  for (const ErrorMessage& m : kErrorMessages) index[m.code] = m.format;
  return index;
}

// The index is built during compilation, so looking up a message costs one array access and no
// work at startup.
constexpr std::array<const char*, kMaxErrorCode + 1> kMessageByCode = makeIndex();

}  // namespace

// The text is copied into the exception's std::string, so the caller's view only has to live until
// the throw.
void raiseError(ErrorCode code, std::string_view text) { throw CCLError{code, std::string(text)}; }

// Returns nullptr both for codes above kMaxErrorCode and for codes in range that have no table
// entry.
const char* errorMessageFormat(uint32_t code) {
  return code <= kMaxErrorCode ? kMessageByCode[code] : nullptr;
}

// An unknown code gives "(Undefined)\n". Only the first "%s" is replaced, and a format without one
// comes back unchanged, ignoring error.text. For example, kErrUndefinedName with text "foo" gives
// "\"foo\" is undefined. define at first.\n".
std::string formatErrorMessage(const CCLError& error) {
  const char* format = errorMessageFormat(error.code);
  if (format == nullptr) return "(Undefined)\n";
  std::string message(format);
  size_t at = message.find("%s");
  if (at != std::string::npos) {
    std::string_view text(error.text);
    // The text is cut at its first NUL byte. When there is none, find returns npos and substr
    // keeps the whole text.
    text = text.substr(0, text.find('\0'));
    message.replace(at, 2, text);
  }
  return message;
}
