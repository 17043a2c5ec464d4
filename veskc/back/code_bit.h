// Code bits: the compiler's intermediate form. The parser turns the body of
// every declared word into a small fixed array of code bits linked by array
// index (-1 for none): statement lists run through iFwd, operands hang from
// iV0, iV1 and iV2. The optimizer rewrites them in place and then either the
// XML dump or the Forth generator reads them. Nothing is ever freed or moved,
// so links stay valid for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

constexpr int32_t kMaxUserdefs = 100;
constexpr int32_t kMaxParms = 16;
constexpr int32_t kMaxCodeBits = 300;

// The link value that stands for "no code bit".
constexpr int32_t kNoCodeBit = -1;

// The kinds, in table order; the numbers are part of the format (the XML dump
// prints their names, the generator switches on them).
enum CodeBitKind : int32_t {
  co0,           // no construct
  coenter,       // first code bit of a defined word; v = local-variable slots
  coleave,       // last code bit of a word's top-level list
  coif,          // condition, then-list, else-list
  coparm,        // one argument of a call
  cofunc,        // call of word op; iV0 = first coparm
  coloadparm,    // value of parameter op; v = its ordinal
  coloadlocvar,  // value of local variable op; v = its slot
  coloadint,     // the constant v
  corefparm,     // parameter op receiving an O result
  coreflocvar,   // local variable op receiving an O result
  colnot,
  conot,
  coneq,
  coeq,
  coleq,
  coless,
  cogeq,
  cogreater,
  color,
  coland,
  coadd,
  cosub,
  comul,
  codiv,
  coor,
  coand,
  cocamma,  // left is evaluated and discarded
  colet,    // iV0 = the variable, iV1 = the value
  coxor,    // never made by the parser
  cominus,
  coplus,
  coquest,   // condition, value if true, value if false
  cocolon,   // never made
  cothru,    // stands for the statement list at iV0
  cothrurv,  // stands for the expression at iV0
};

constexpr int32_t kCodeBitKinds = 36;

// What a kind is, for every stage that reads code bits.

// The operators: prefix, infix and conditional kinds (colnot to cocolon).
constexpr bool isOperator(int32_t kind) { return kind >= colnot && kind <= cocolon; }

// The infix operators that combine the values of both operands: every infix
// kind but colet, which stores into its left operand instead.
constexpr bool isInfix(int32_t kind) { return (kind >= coneq && kind <= cocamma) || kind == coxor; }

// The value of a parameter or local variable: what an assignment's left side
// must be.
constexpr bool isVariableLoad(int32_t kind) { return kind == coloadparm || kind == coloadlocvar; }

// A parameter or local variable that receives an O result.
constexpr bool isReference(int32_t kind) { return kind == corefparm || kind == coreflocvar; }

// The kinds whose v field is used, and those whose op field names something.
constexpr bool usesValue(int32_t kind) {
  return kind == coenter || isVariableLoad(kind) || kind == coloadint || isReference(kind);
}
constexpr bool usesName(int32_t kind) {
  return kind == cofunc || isVariableLoad(kind) || isReference(kind);
}

struct CodeBit {
  int32_t co = co0;
  int32_t i = 0;  // own index in the word's array
  int32_t iV0 = kNoCodeBit;
  int32_t iV1 = kNoCodeBit;
  int32_t iV2 = kNoCodeBit;
  int32_t iFwd = kNoCodeBit;
  int32_t op = 0;  // identifier id of the name referred to
  int32_t v = 0;   // constant, ordinal or count, by kind
};

using ParmList = std::array<int32_t, kMaxParms>;

constexpr ParmList kNoParms = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// One declared word. A word declared twice takes two records.
struct Userdef {
  int32_t type = 0;               // kInt or kVoid
  int32_t name = 0;               // identifier id
  ParmList parmKinds = kNoParms;  // kI, kO or kR per parameter
  ParmList parmNames = kNoParms;  // identifier ids
  int32_t parmCount = 0;
  int32_t argCount = 0;  // arguments a call passes: CntI + CntO
  int32_t CntI = 0;
  int32_t CntO = 0;
  int32_t CntR = 0;
  std::array<CodeBit, kMaxCodeBits> codeBits{};
  int32_t codeBitCount = 0;
  bool defined = false;  // its body has been parsed
};

// Takes the next code bit of `u` with the given kind and returns its index.
// Raises error 24 when all kMaxCodeBits are in use.
int32_t newCodeBit(Userdef& u, int32_t kind);

// Link `child` as operand list 0, 1 or 2 of `parent`; no change when the
// child is kNoCodeBit.
void setV0(Userdef& u, int32_t parent, int32_t child);
void setV1(Userdef& u, int32_t parent, int32_t child);
void setV2(Userdef& u, int32_t parent, int32_t child);

// Links `bit` behind the last code bit of the list starting at `head`; no
// change when `bit` is kNoCodeBit.
void appendToList(Userdef& u, int32_t head, int32_t bit);

// appendToList for a list that may still be empty: `bit` becomes the head
// when `head` is kNoCodeBit.
void appendOrStartList(Userdef& u, int32_t& head, int32_t bit);

// The name of a kind ("coenter"), or empty for a value outside the table.
std::string_view codeBitName(int32_t kind);
