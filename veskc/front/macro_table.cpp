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
  if (static_cast<size_t>(index) == pp.macros.size()) pp.macros.emplace_back();
  Macro& macro = pp.macros[index];
  macro = Macro{};
  macro.name = name;
  pp.firstMacro.try_emplace(macro.name, index);
  return macro;
}

void removeMacro(Preprocessor& pp, std::string_view name) {
  auto it = pp.firstMacro.find(name);
  if (it == pp.firstMacro.end()) return;
  int32_t removed = it->second;
  for (int32_t i = removed; i + 1 < pp.macroCount; ++i) pp.macros[i] = std::move(pp.macros[i + 1]);
  pp.macros[--pp.macroCount] = Macro{};

  // Later entries moved down by one; a later entry of the same name, if
  // any, is now the first.
  for (auto& [entryName, index] : pp.firstMacro)
    if (index > removed) --index;
  it->second = -1;
  for (int32_t i = removed; i < pp.macroCount && it->second < 0; ++i)
    if (pp.macros[i].name == name) it->second = i;
  if (it->second < 0) pp.firstMacro.erase(it);
}
