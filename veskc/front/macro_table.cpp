// The macro table over Preprocessor::macros, with the first-entry index kept
// in step. An entry's body is never moved while the table is unchanged, so
// expansion may scan it in place.
#include "macro_table.h"

#include <utility>

const Macro* findMacro(const Preprocessor& pp, std::string_view name) {
  auto it = pp.firstMacro.find(name);
  return it == pp.firstMacro.end() ? nullptr : &pp.macros[it->second];
}

Macro& appendMacro(Preprocessor& pp, std::string_view name) {
  int32_t index = pp.macroCount++;
  Macro& macro = pp.macros[index];
  macro = Macro{};
  macro.name = name;
  pp.firstMacro.try_emplace(macro.name, index);
  return macro;
}

void removeMacro(Preprocessor& pp, std::string_view name) {
  auto it = pp.firstMacro.find(name);
  if (it == pp.firstMacro.end()) return;
  for (int32_t i = it->second; i + 1 < pp.macroCount; ++i) pp.macros[i] = std::move(pp.macros[i + 1]);
  pp.macros[--pp.macroCount] = Macro{};
  pp.firstMacro.clear();
  for (int32_t i = 0; i < pp.macroCount; ++i) pp.firstMacro.try_emplace(pp.macros[i].name, i);
}
