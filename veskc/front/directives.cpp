// Directive execution. #endif, #elif and #else are handled first, also in
// skipped regions; in a skipped region #if, #ifdef and #ifndef only open a
// level none of whose branches can become active, and every other name is
// ignored. Text after the parts that a directive reads is ignored.
#include "directives.h"

#include <string>

#include "compile_error.h"
#include "condition_eval.h"
#include "logical_line.h"
#include "macro_expansion.h"
#include "macro_table.h"

bool isSkipping(const CondStack& conds) {
  return conds.depth > 0 && !conds.levels[conds.depth - 1].active;
}

namespace {

void pushLevel(CondStack& conds, bool active, bool taken) {
  conds.levels[conds.depth++] = CondLevel{active, true, taken};
}

void checkRoom(const CondStack& conds) {
  if (conds.depth == kMaxCondDepth) raiseError(kErrTooDeep);
}

// The level an #elif or #else belongs to.
CondLevel& branchLevel(CondStack& conds) {
  if (conds.depth == 0) raiseError(kErrUnmatchedElse);
  CondLevel& top = conds.levels[conds.depth - 1];
  if (!top.open) raiseError(kErrExpectEndif);
  return top;
}

// The rest of the line, expanded and evaluated; false when evaluation fails.
bool evaluateCondition(Preprocessor& pp, const SourceCursor& rest) {
  std::string text;
  expandText(pp, rest, text);
  return evaluateExpression(text).value_or(0) != 0;
}

std::string_view readDirectiveOperand(SourceCursor& cursor) {
  skipBlanksAndComments(cursor);
  std::string_view name = readIdentifier(cursor);
  if (name.empty()) raiseError(kErrDirectiveExpectsId);
  return name;
}

// The body: the rest of the logical line without its final line feed, each
// backslash-line-feed pair as one space.
std::string rawBody(const SourceCursor& cursor) {
  size_t end = cursor.end;
  if (end > cursor.position && cursor.text[end - 1] == '\n') --end;
  std::string body;
  for (size_t i = cursor.position; i < end; ++i) {
    char c = cursor.text[i];
    if (c == '\\') {
      if (i + 1 >= cursor.end || cursor.text[i + 1] != '\n') raiseError(kErrStrayEscape);
      body.push_back(' ');
      ++i;
    } else {
      body.push_back(c);
    }
  }
  return body;
}

// A "(" directly after the name opens the parameter list.
void readParams(SourceCursor& cursor, Macro& macro) {
  ++cursor.position;
  skipBlanksAndComments(cursor);
  if (cursor.at(')')) {
    ++cursor.position;
  } else {
    for (;;) {
      skipBlanksAndComments(cursor);
      std::string_view param = readIdentifier(cursor);
      if (param.empty()) raiseError(kErrMacroParamNotId);
      macro.params[macro.paramCount++] = param;
      skipBlanksAndComments(cursor);
      if (cursor.at(')')) {
        ++cursor.position;
        break;
      }
      if (!cursor.at(',')) raiseError(kErrExpectMacroParamEnd);
      if (macro.paramCount == kMaxMacroParams) raiseError(kErrTooManyMacroParams);
      ++cursor.position;
    }
  }
  skipBlanksAndComments(cursor);
}

// The new entry counts as defined (with an empty body) while its own body is
// expanded, so a body naming its own macro expands that name to nothing.
void defineFromDirective(Preprocessor& pp, SourceCursor& cursor) {
  if (pp.macroCount == kMaxMacros) raiseError(kErrTooManyMacros);
  std::string_view name = readDirectiveOperand(cursor);
  if (findMacro(pp, name) != nullptr) raiseError(kErrMacroRedefined, name);
  Macro& macro = appendMacro(pp, name);
  if (cursor.at('(')) readParams(cursor, macro);
  std::string raw = rawBody(cursor);
  std::string body;
  expandText(pp, cursorOver(raw), body);
  macro.body = std::move(body);
}

}  // namespace

void executeDirective(Preprocessor& pp, CondStack& conds, SourceCursor cursor) {
  skipBlanksAndComments(cursor);
  std::string_view name = readIdentifier(cursor);
  if (name.empty()) raiseError(kErrDirectiveWithoutName);

  if (name == "endif") {
    if (conds.depth == 0) raiseError(kErrUnmatchedEndif);
    --conds.depth;
  } else if (name == "elif") {
    CondLevel& level = branchLevel(conds);
    if (level.taken) {
      level.active = false;
    } else {
      level.active = evaluateCondition(pp, cursor);
      level.taken = level.active;
    }
  } else if (name == "else") {
    CondLevel& level = branchLevel(conds);
    level.active = !level.taken;
    level.taken = true;
    level.open = false;
  } else if (isSkipping(conds)) {
    if (name == "if" || name == "ifdef" || name == "ifndef") {
      checkRoom(conds);
      pushLevel(conds, false, true);
    }
  } else if (name == "if") {
    checkRoom(conds);
    bool value = evaluateCondition(pp, cursor);
    pushLevel(conds, value, value);
  } else if (name == "ifdef" || name == "ifndef") {
    checkRoom(conds);
    bool defined = findMacro(pp, readDirectiveOperand(cursor)) != nullptr;
    bool value = name == "ifdef" ? defined : !defined;
    pushLevel(conds, value, value);
  } else if (name == "undef") {
    removeMacro(pp, readDirectiveOperand(cursor));
  } else if (name == "define") {
    defineFromDirective(pp, cursor);
  } else {
    raiseError(kErrUnknownDirective, name);
  }
}
