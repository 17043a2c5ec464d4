// Name resolution and slot numbering. A block's locals leave the table at its
// closing brace, so locals declared later reuse their slots and maxLocvars
// ends up as the number of slots the word needs.
#include "scope_table.h"

#include "compile_error.h"

namespace {

int32_t countLocvars(const Parser& p, int32_t end) {
  int32_t count = 0;
  for (int32_t k = 0; k < end; ++k)
    if (p.scope[k].scopeClass == ScopeClass::Locvar) ++count;
  return count;
}

}  // namespace

void addScopeEntry(Parser& p, int32_t name, int32_t level, ScopeClass scopeClass) {
  if (p.scopeCount == kMaxScopeEntries) raiseError(kErrScopeFull);
  p.scope[p.scopeCount++] = ScopeEntry{name, level, scopeClass};
  if (scopeClass == ScopeClass::Locvar) {
    int32_t live = countLocvars(p, p.scopeCount);
    if (live > p.maxLocvars) p.maxLocvars = live;
  }
}

const ScopeEntry* findScopeEntry(const Parser& p, int32_t name) {
  for (int32_t k = p.scopeCount - 1; k >= 0; --k)
    if (p.scope[k].name == name) return &p.scope[k];
  return nullptr;
}

int32_t parmOrdinal(const Parser& p, int32_t name) {
  int32_t before = 0;
  for (int32_t k = 0; k < p.scopeCount; ++k) {
    if (p.scope[k].scopeClass != ScopeClass::Parm) continue;
    if (p.scope[k].name == name) return before;
    ++before;
  }
  return -1;
}

int32_t locvarOrdinal(const Parser& p, int32_t name) {
  for (int32_t k = p.scopeCount - 1; k >= 0; --k)
    if (p.scope[k].scopeClass == ScopeClass::Locvar && p.scope[k].name == name)
      return countLocvars(p, k);
  return -1;
}

void popScope(Parser& p, int32_t level) {
  while (p.scopeCount > 0 && p.scope[p.scopeCount - 1].level >= level)
    p.scope[--p.scopeCount] = ScopeEntry{};
}

const Userdef* findUserdef(const Parser& p, int32_t name) {
  for (int32_t k = 0; k < p.userdefCount; ++k)
    if (p.userdefs[k].name == name) return &p.userdefs[k];
  return nullptr;
}
