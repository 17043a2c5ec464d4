// The compile-error messages, indexed by code. The texts are those the
// compiler has always printed, misspellings included ("complied", "except"),
// because users and scripts match them.
#include "error_messages.h"

#include <array>
#include <string_view>

namespace {

// Pairs a code with its printf-style format. The codes in the table have gaps (14, 18 to 20, 25
// and others), and makeIndex turns each gap into a null slot.
struct ErrorMessage {
  uint32_t code;
  const char* format;
};

// Each code must be at most kMaxErrorCode, because makeIndex uses the code directly as an index
// into an array of kMaxErrorCode + 1 slots. If two entries share a code, the later one wins, since
// makeIndex writes the slots in table order.
constexpr ErrorMessage kErrorMessages[] = {
    {1, "no match \"*/\" token found!\n"},
    {2, "Invalid character '%s'\n"},
    {3, "\"extern\", \"void\" or \"int\" expected!\n"},
    {4, "too many user defined words!\n"},
    {5, "expect '('\n"},
    {6, "expect \"void\" or \"int\"\n"},
    {7, "parm name \"%s\" mustn't be reserved name!\n"},
    {8, "expect ',' or ')'!\n"},
    {9, "expect '{'\n"},
    {10, "decl name \"%s\" mustn't be reserved name!\n"},
    {11, "Too many parms in decl\n"},
    {12, "expect '(' after if\n"},
    {13, "expect ')' after if condition\n"},
    {15, "expected ',' or ';'\n"},
    {16, "Macro \"%s\" already defined.\n"},
    {17, "expect '(' after func call\n"},
    {21, "expect O or R, not I\n"},
    {22, "expect R, not I or O\n"},
    {23, "expect no more parms\n"},
    {24, "Too many code bits!\n"},
    {26, "Internal error 1\n"},
    {27, "Too many compiler tokens\n"},
    {28, "Too many lex tokens\n"},
    {30, "Too many parameters in call\n"},
    {31, "Too few parameters in call\n"},
    {32, "except ','\n"},
    {33, "except '&' at O parm\n"},
    {34, "\"%s\" isn't expression. pass an expression.\n"},
    {35, "Internal error 2\n"},
    {36, "\"%s\" is undefined. define at first.\n"},
    {37, "expect ';'.\n"},
    {38, "Internal error 3\n"},
    {39, "expect ')'.\n"},
    {40, "Too complex expression.\n"},
    {41, "Unmatch return type for \"%s\".\n"},
    {42, "Internal error X5\n"},
    {43, "A variable is needed for substitution operator.\n"},
    {44, "Internal error X4 (\"%s\")\n"},
    {45, "Internal error 6\n"},
    {46, "The function must return value.\n"},
    {47, "Internal error X3\n"},
    {48, "Internal error X2\n"},
    {49, "Internal error X1\n"},
    {51, "The operator \"%s\" is not supported.\n"},
    {56, "\"%s\" is already defined!\n"},
    {57, "Unknown pre-processor \"%s\".\n"},
    {58, "Escape must be utilized at end of line.\n"},
    {61, "Macro definition termed incorrectly.\n"},
    {62, "Need more macro parameters for \"%s\".\n"},
    {63, "Expect \"%s\".\n"},
    {64, "#define/#ifdef/#ifndef/#undef expects id.\n"},
    {65, "Too many macro definitions. Try contact author to solve.\n"},
    {66, "Need name for pre-processor.\n"},
    {67, "Macro key in its definition expects id.\n"},
    {68, "Expect \",\" or \")\".\n"},
    {69, "Internal error PP1.\n"},
    {70, "Need less macro parameters for \"%s\".\n"},
    {71, "Depth of pre-process level exceeded.\n"},
    {72, "Unmatch #endif found.\n"},
    {73, "Unmatch #else found.\n"},
    {74, "Expect #endif.\n"},
    {80, "Divide by 0.\n"},
};

// Builds, at compile time, an array indexed by code. The `{}` initializer sets every slot to
// nullptr, and only codes present in the table are then filled in. For example, slot 14 stays
// nullptr, while slot 15 points at "expected ',' or ';'\n".
constexpr std::array<const char*, kMaxErrorCode + 1> makeIndex() {
  std::array<const char*, kMaxErrorCode + 1> index{};
  for (const ErrorMessage& m : kErrorMessages) index[m.code] = m.format;
  return index;
}

// Computed once during compilation, so a lookup at run time is one bounds check and one index.
constexpr std::array<const char*, kMaxErrorCode + 1> kMessageByCode = makeIndex();

}  // namespace

const char* errorMessageFormat(uint32_t code) {
  // Codes above 80 are rejected before indexing. Code 0 and the gaps below 80 reach the array and
  // read its nullptr slots.
  return code <= kMaxErrorCode ? kMessageByCode[code] : nullptr;
}

std::string formatErrorMessage(const CCLError& error) {
  const char* format = errorMessageFormat(error.code);
  if (format == nullptr) return "(Undefined)\n";
  std::string message(format);
  // Only the first "%s" is replaced, and no format in the table holds more than one. With code 36
  // and the text x, the result is "\"x\" is undefined. define at first.\n".
  size_t at = message.find("%s");
  if (at != std::string::npos) {
    std::string_view text(error.text);
    // When the text holds no zero byte, find returns npos, and substr(0, npos) keeps the whole
    // text.
    text = text.substr(0, text.find('\0'));
    message.replace(at, 2, text);
  }
  return message;
}
