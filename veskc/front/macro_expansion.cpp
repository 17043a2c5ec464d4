// expandText, the expansion of one macro and the reading of its arguments.
//
// Arguments are read from the current cursor: after "(", for each parameter,
// blanks and comments are dropped, every argument after the first must follow
// a comma (a ")" there is error 62, anything else error 63 with the text ","),
// and the argument runs to the next "," or ")" outside the parentheses it
// opens itself (the end of the line first is error 61). It is then expanded
// on its own. After the last argument anything but ")" is error 70.
#include "macro_expansion.h"

#include "compile_error.h"
#include "logical_line.h"
#include "macro_table.h"

namespace {

void chargeWork(Preprocessor& pp, size_t characters) {
  pp.expansionWork += static_cast<int64_t>(characters);
  if (pp.expansionWork > kMaxExpansionWork) raiseError(kErrExpansionTooLarge);
}

void emit(Preprocessor& pp, std::string& out, std::string_view text) {
  chargeWork(pp, text.size());
  out.append(text);
}

class DepthGuard {
 public:
  explicit DepthGuard(Preprocessor& pp) : pp_(pp) {
    if (++pp_.expansionDepth > kMaxExpansionDepth) raiseError(kErrTooDeep);
  }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  ~DepthGuard() { --pp_.expansionDepth; }

 private:
  Preprocessor& pp_;
};

int findParam(const Macro& macro, std::string_view name) {
  for (int i = 0; i < macro.paramCount; ++i)
    if (macro.params[i] == name) return i;
  return -1;
}

// The end of the argument that starts at the cursor: the next "," or ")"
// outside the parentheses opened within it.
size_t argumentEnd(const SourceCursor& cursor) {
  int depth = 0;
  for (size_t i = cursor.position; i < cursor.end; ++i) {
    char c = cursor.text[i];
    if (depth == 0 && (c == ',' || c == ')')) return i;
    if (c == '(') ++depth;
    if (c == ')') --depth;
  }
  raiseError(kErrUnclosedArguments);
}

// The cursor stands on "(".
void readArguments(Preprocessor& pp, SourceCursor& cursor, const Macro& macro,
                   std::vector<std::string>& args) {
  ++cursor.position;
  for (int i = 0; i < macro.paramCount; ++i) {
    skipBlanksAndComments(cursor);
    if (i > 0) {
      if (cursor.at(')')) raiseError(kErrTooFewMacroArguments, macro.name);
      if (!cursor.at(',')) raiseError(kErrExpectArgumentComma, ",");
      ++cursor.position;
    }
    size_t end = argumentEnd(cursor);
    expandText(pp, SourceCursor{cursor.text, cursor.position, end}, args[i]);
    cursor.position = end;
  }
  skipBlanksAndComments(cursor);
  if (!cursor.at(')')) raiseError(kErrTooManyMacroArguments, macro.name);
  ++cursor.position;
}

void expandMacro(Preprocessor& pp, SourceCursor& cursor, std::string& out, const Macro& macro) {
  std::vector<std::string> args(macro.paramCount);
  if (macro.paramCount > 0) {
    SourceCursor ahead = cursor;
    skipBlanksAndComments(ahead);
    if (ahead.at('(')) {
      cursor = ahead;
      readArguments(pp, cursor, macro, args);
    }
  }
  expandText(pp, cursorOver(macro.body), out, &macro, &args);
}

}  // namespace

void expandText(Preprocessor& pp, SourceCursor cursor, std::string& out, const Macro* context,
                const std::vector<std::string>* args) {
  DepthGuard depth(pp);
  chargeWork(pp, cursor.end - cursor.position);
  for (;;) {
    skipBlanksAndComments(cursor, &out);
    if (cursor.atEnd()) return;
    std::string_view name = readIdentifier(cursor);
    if (name.empty()) {
      out.push_back(cursor.text[cursor.position++]);
      continue;
    }
    int param = context ? findParam(*context, name) : -1;
    if (param >= 0) {
      emit(pp, out, (*args)[param]);
    } else if (const Macro* macro = findMacro(pp, name)) {
      expandMacro(pp, cursor, out, *macro);
    } else {
      emit(pp, out, name);
    }
  }
}
